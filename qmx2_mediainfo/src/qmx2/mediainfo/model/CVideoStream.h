#pragma once

#include <cstdint>

#include "qmx2/mediainfo/model/IVideoStream.h"
#include "veko/base/CObject.h"

namespace qmx2::mediainfo {

// A video stream of a probed file. Serialised bare: index, codec, duration
// in milliseconds, width, height, aspect numerator and denominator. The
// stored denominator travels only in that record; getDisplayAspectDen
// answers 1.0.
class CVideoStream : public veko::CObject, public virtual IVideoStream {
public:
  static constexpr int32_t RecordBytes = 4 + 4 + 8 + 4 + 4 + 8 + 8;

  CVideoStream() = default;
  explicit CVideoStream(int32_t index) : index(index) {}

  static veko::P<CVideoStream> create();
  static veko::P<CVideoStream> create(int32_t index);

  int32_t getCodecID() override { return codec; }
  int32_t getIndex() override { return index; }
  double getDuration() override;
  int32_t getWidth() override { return width; }
  int32_t getHeight() override { return height; }
  double getDisplayAspectNum() override { return aspectNum; }
  double getDisplayAspectDen() override { return 1.0; }
  // The denominator as stored.
  double getStoredAspectDen() const { return aspectDen; }

  void setCodec(int32_t value) { codec = value; }
  void setDuration(double seconds);
  void setWidth(int32_t value) { width = value; }
  void setHeight(int32_t value) { height = value; }
  void setAspectNum(double value) { aspectNum = value; }
  void setAspectDen(double value) { aspectDen = value; }

  void serialize(veko::IDataOutStream* out) override;
  bool deserialize(veko::IDataInStream* in) override;

private:
  int32_t index = 0;
  int32_t codec = 0;
  int64_t durationMs = 0;
  int32_t width = 0;
  int32_t height = 0;
  double aspectNum = 0.0;
  double aspectDen = 0.0;
};

} // namespace qmx2::mediainfo

#pragma once

#include <cstdint>

#include "qmx2/mediainfo/model/IAudioStream.h"
#include "veko/base/CObject.h"

namespace qmx2::mediainfo {

// An audio stream of a probed file. Serialised bare: index, codec,
// duration in milliseconds, sample rate, channel count, bytes per sample.
class CAudioStream : public veko::CObject, public virtual IAudioStream {
public:
  // Bytes one record takes on a data stream.
  static constexpr int32_t RecordBytes = 4 + 4 + 8 + 4 + 4 + 4;

  CAudioStream() = default;
  explicit CAudioStream(int32_t index) : index(index) {}

  static veko::P<CAudioStream> create();
  static veko::P<CAudioStream> create(int32_t index);

  int32_t getCodecID() override { return codec; }
  int32_t getIndex() override { return index; }
  double getDuration() override;
  int32_t getSampleRate() override { return sampleRate; }
  int32_t getChannelCount() override { return channelCount; }
  int32_t getBytesPerSample() override { return bytesPerSample; }

  void setCodec(int32_t value) { codec = value; }
  void setDuration(double seconds);
  void setSampleRate(int32_t value) { sampleRate = value; }
  void setChannelCount(int32_t value) { channelCount = value; }
  void setBytesPerSample(int32_t value) { bytesPerSample = value; }

  void serialize(veko::IDataOutStream* out) override;
  bool deserialize(veko::IDataInStream* in) override;

private:
  int32_t index = 0;
  int32_t codec = 0;
  int64_t durationMs = 0;
  int32_t sampleRate = 0;
  int32_t channelCount = 0;
  int32_t bytesPerSample = 0;
};

} // namespace qmx2::mediainfo

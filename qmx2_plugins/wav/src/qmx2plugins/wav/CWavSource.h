#pragma once

#include <memory>
#include <vector>

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2plugins/common/CPcmChunkMaker.h"
#include "qmx2plugins/wav/WavHeader.h"
#include "veko/base/CObject.h"

namespace veko {
class ISeekableInStream;
}

namespace qmx2plugins::wav {

// A WAVE file read as chunks of about 4096 frames in the format it was
// asked for (its own where the record leaves a field 0). Seeks land on
// the exact frame. Made closed; open reads the header and throws
// CQMXError for a file that is not a readable WAVE file.
class CWavSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  static constexpr int32_t FramesPerChunk = 4096;

  CWavSource(qmx2::common::IQMXContext* context, veko::IURI* uri, const qmx2::common::IQMXPlugin::SSourceParams& params);
  ~CWavSource() override;

  bool isOpened() override { return stream != nullptr; }
  void open() override;
  void close() override;
  void skipToTime(double time) override;
  double getDuration() override;
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override;
  void setStartTime(double time) override { startTime = time; }
  double getStartTime() override { return startTime; }
  veko::P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override;

  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t) override {}
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  int32_t getChannelConfiguration() override;

private:
  // The output format once known; the header is read for it if need be.
  const SPcmFormat& output();

  veko::P<qmx2::common::IQMXContext> context;
  veko::P<veko::IURI> uri;
  qmx2::common::IQMXPlugin::SSourceParams params;
  veko::P<veko::ISeekableInStream> stream;
  SWavInfo info;
  bool infoKnown = false;
  SPcmFormat format;
  std::unique_ptr<CPcmChunkMaker> maker;
  int64_t frame = 0;
  bool drained = false;
  double startTime = 0.0;
  std::vector<uint8_t> buffer;
};

} // namespace qmx2plugins::wav

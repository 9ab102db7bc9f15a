#pragma once

#include <functional>
#include <memory>

#include "apesdk/IAPEDecompress.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/convert/CSampleRateConverter.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/IURI.h"
#include "qmx2/sources/IAudioStreamInfos.h"

namespace qmx2::ape {

class CApeIo;

// A Monkey's Audio file as chunks of at most 2048 frames in the format it
// was asked for (the file's own where a requested field is 0); the
// framework's converter steps in when the formats differ. Made closed.
class CApeSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  static constexpr int32_t FramesPerChunk = 2048;
  // Makes the decompressor over an adapter; null when the file is none.
  using DecompressorFactory = std::function<APE::IAPEDecompress*(APE::CIO*)>;

  CApeSource(qmx2::common::IQMXContext* context, const veko::String& pluginName, veko::IURI* uri, int32_t sampleRate,
             int32_t channels, int32_t bytesPerSample, DecompressorFactory factory = nullptr);
  ~CApeSource() override;

  bool isOpened() override;
  void open() override;
  void close() override;
  void skipToTime(double time) override;
  double getDuration() override { return duration; }
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override { return endOfStream; }
  void setStartTime(double time) override { startTime = time; }
  double getStartTime() override { return startTime; }
  veko::P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override { return pluginName; }

  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override { return nullptr; }
  void setAudioStream(int32_t) override {}
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  int32_t getChannelConfiguration() override;

private:
  void log(const char* what, const char* suffix);

  veko::P<veko::IURI> uri;
  veko::P<qmx2::common::IQMXContext> context;
  int32_t requestedRate, requestedChannels, requestedBytes;
  int32_t fileRate = 0, fileChannels = 0, fileBytes = 0;
  double duration = 0.0;
  double startTime = 0.0;
  std::unique_ptr<APE::IAPEDecompress> decompressor;
  std::shared_ptr<CApeIo> io;
  veko::String pluginName;
  veko::P<qmx2::samplerateconverter::CSampleRateConverter> converter;
  bool opened = false;
  bool endOfStream = false;
  veko::P<veko::IMutex> mutex;
  DecompressorFactory factory;
};

} // namespace qmx2::ape

#pragma once

#include "qmx2/sources/IAudioSource.h"
#include "veko/base/CObject.h"

namespace veko {
class IMemoryBlock;
class IMemoryManager;
}

namespace qmx2 {

// Silence of a given length and format, in chunks of 500 frames that all
// share one zero-filled block. It goes on delivering past its duration;
// isEOF tells when the duration is reached. Always open.
class CSilentAudioSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  static constexpr int32_t FramesPerChunk = 500;

  // Throws CQMXError unless sample rate, channel count and bytes per
  // sample are positive.
  CSilentAudioSource(veko::IMemoryManager* memoryManager, double duration, int32_t sampleRate, int32_t channelCount,
                     int32_t bytesPerSample);
  ~CSilentAudioSource() override;

  bool isOpened() override { return true; }
  void open() override { position = 0; }
  void close() override {}
  void skipToTime(double time) override;
  double getDuration() override { return duration; }
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override;
  void setStartTime(double) override {}
  double getStartTime() override { return 0.0; }
  veko::P<veko::IURI> getURI() override;
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override;

  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t) override {}
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override { return sampleRate; }
  int32_t getChannelCount() override { return channelCount; }
  int32_t getBytesPerSample() override { return bytesPerSample; }
  int32_t getChannelConfiguration() override { return qmx2::common::ChannelConfigurationNone; }

private:
  double duration;
  int32_t sampleRate;
  int32_t channelCount;
  int32_t bytesPerSample;
  int32_t framesPerChunk = FramesPerChunk;
  uint32_t position = 0;
  veko::P<veko::IMemoryBlock> silence;
};

} // namespace qmx2

#pragma once

#include "qmx2/sources/ISource.h"

namespace qmx2::audio {
class IAudioChunk;
}

namespace qmx2::common {

class IAudioStreamInfos;

// Channel-configuration codes: the speaker masks of one and two channels;
// 0 stands for no particular layout.
enum ChannelConfiguration : int32_t {
  ChannelConfigurationNone = 0,
  ChannelConfigurationStereo = 3,
  ChannelConfigurationMono = 4,
};

// A source of interleaved PCM chunks in the format its getters give.
class IAudioSource : public virtual ISource {
public:
  virtual veko::P<IAudioStreamInfos> getAudioStreamInfos() = 0;
  virtual void setAudioStream(int32_t index) = 0;
  // Null when no chunk is available.
  virtual veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() = 0;
  virtual int32_t getSampleRate() = 0;
  virtual int32_t getChannelCount() = 0;
  virtual int32_t getBytesPerSample() = 0;
  virtual int32_t getChannelConfiguration() = 0;
};

} // namespace qmx2::common

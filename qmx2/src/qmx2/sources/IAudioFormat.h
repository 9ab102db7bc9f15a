#pragma once

#include "qmx2/sources/IFormat.h"

namespace qmx2::audio {
class IAudioChunk;
}

namespace qmx2::common {

// A writer of interleaved PCM chunks in the format its getters give.
class IAudioFormat : public virtual IFormat {
public:
  virtual int32_t getSampleRate() = 0;
  virtual int32_t getChannelCount() = 0;
  virtual int32_t getBytesPerSample() = 0;
  virtual void setAudioQuality(double quality) = 0;
  virtual void setAudioBitRate(int32_t nominal, int32_t min, int32_t max) = 0;
  virtual void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) = 0;
};

} // namespace qmx2::common

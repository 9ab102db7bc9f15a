#pragma once

#include "qmx2/tracks/ITrack.h"
#include "veko/base/P.h"

namespace qmx2::audio {

class IAudioChunk;

// A track that delivers PCM chunks in the format its getters give.
class IAudioTrack : public virtual qmx2::common::ITrack {
public:
  virtual int32_t getSampleRate() = 0;
  virtual int32_t getChannelCount() = 0;
  virtual int32_t getBytesPerSample() = 0;
  // Null when there is none.
  virtual veko::P<IAudioChunk> getNextAudioChunk() = 0;
};

} // namespace qmx2::audio

#pragma once

#include <cstdint>

#include "veko/media/IAudioDevice.h"

namespace veko::media {

// A device that plays what is written to its queue.
class IAudioOutDevice : public virtual IAudioDevice {
public:
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  // Bytes written and not yet played.
  virtual int64_t getQueuedByteCount() = 0;
  // Appends interleaved PCM in the open format; never waits for playback.
  virtual void writeSamples(const void* bytes, int32_t count) = 0;
};

} // namespace veko::media

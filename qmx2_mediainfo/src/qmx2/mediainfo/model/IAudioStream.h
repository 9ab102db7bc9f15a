/*
 * Adds the sound figures, read-only, to what callers can ask of any stream.
 */
#pragma once

#include <cstdint>

#include "qmx2/mediainfo/model/IStream.h"

namespace qmx2::mediainfo {

class IAudioStream : public virtual IStream {
public:
  virtual int32_t getSampleRate() = 0;
  virtual int32_t getChannelCount() = 0;
  virtual int32_t getBytesPerSample() = 0;
};

} // namespace qmx2::mediainfo

#pragma once

#include <cstdint>

#include "veko/streams/ISerializable.h"

namespace qmx2::mediainfo {

// One stream of a probed file; read-only once handed out.
class IStream : public virtual veko::ISerializable {
public:
  // A codec code (CodecCode).
  virtual int32_t getCodecID() = 0;
  // The stream's index as the back end gave it.
  virtual int32_t getIndex() = 0;
  // Seconds.
  virtual double getDuration() = 0;
};

} // namespace qmx2::mediainfo

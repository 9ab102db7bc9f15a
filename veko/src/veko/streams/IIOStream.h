#pragma once

#include <cstdint>

#include "veko/streams/IInStream.h"

namespace veko {

// An input stream with write operations of its own. It is no IOutStream;
// a class that wants to be used as one implements IOutStream as well.
class IIOStream : public virtual IInStream {
public:
  virtual void write(const void* buffer, int32_t count) = 0;
  virtual int32_t writeSome(const void* buffer, int32_t count) = 0;
  virtual void flush() = 0;
};

} // namespace veko

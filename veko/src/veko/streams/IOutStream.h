#pragma once

#include <cstdint>

#include "veko/streams/IStreamBase.h"

namespace veko {

class IInStream;
class ICancelQuery;

// A byte sink.
class IOutStream : public virtual IStreamBase {
public:
  // Copies source into this stream until the source ends or cancel answers
  // true; a read of 0 bytes yields the thread for a millisecond. Shared by
  // every output stream.
  virtual void writeFrom(IInStream& source, void* buffer, int32_t bufferSize, ICancelQuery* cancel);
  // Writes all count bytes or throws.
  virtual void write(const void* buffer, int32_t count) = 0;
  // Writes what can be written now; returns the count written.
  virtual int32_t writeSome(const void* buffer, int32_t count) = 0;
  virtual void flush() = 0;
};

} // namespace veko

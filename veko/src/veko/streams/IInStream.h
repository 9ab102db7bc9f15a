#pragma once

#include <cstdint>

#include "veko/streams/IStreamBase.h"

namespace veko {

class IOutStream;
class ICancelQuery;

// A byte source. Counts are signed 32-bit and never negative: every
// operation that takes one throws CInvalidArgError for a negative count.
class IInStream : public virtual IStreamBase {
public:
  // Copies the rest of this stream into target, one buffer at a time, until
  // the end or until cancel answers true. Without a buffer one of
  // bufferSize bytes is made for the call. A read of 0 bytes yields the
  // thread for a millisecond; a negative one throws "Input stream read
  // error". Shared by every input stream.
  virtual void copyTo(IOutStream& target, void* buffer, int32_t bufferSize, ICancelQuery* cancel);
  // Reads exactly count bytes or throws CEndOfStreamError (the bytes up to
  // the end are consumed); returns count.
  virtual int32_t readFully(void* buffer, int32_t count) = 0;
  // Waits as needed; fewer than count bytes only at the end, 0 there.
  virtual int32_t read(void* buffer, int32_t count) = 0;
  // What is available now; may be 0 before the end.
  virtual int32_t readSome(void* buffer, int32_t count) = 0;
  virtual int32_t skipFully(int32_t count) = 0;
  virtual int32_t skip(int32_t count) = 0;
  virtual int32_t skipSome(int32_t count) = 0;
  virtual bool isEOF() = 0;
};

} // namespace veko

/*
 * Adds the same three moves to each resettable stream kind. The four interfaces do not derive from
 * one another, so an ISeekableInStream is not an ISeekableStream; a class that inherits several
 * can override the matching moves with one body.
 */
#pragma once

#include <cstdint>

#include "veko/streams/IResetableStream.h"

namespace veko {

// Streams with random access. seekFromEnd moves to size + offset (0 is the
// end), seekRelative to position + offset.
class ISeekableStream : public virtual IResetableStream {
public:
  virtual void seek(int64_t position) = 0;
  // With a size of 10, an offset of -4 moves to 6.
  virtual void seekFromEnd(int64_t offset) = 0;
  // From position 6, an offset of -2 moves to 4.
  virtual void seekRelative(int64_t offset) = 0;
};

class ISeekableInStream : public virtual IResetableInStream {
public:
  virtual void seek(int64_t position) = 0;
  virtual void seekFromEnd(int64_t offset) = 0;
  virtual void seekRelative(int64_t offset) = 0;
};

class ISeekableOutStream : public virtual IResetableOutStream {
public:
  virtual void seek(int64_t position) = 0;
  virtual void seekFromEnd(int64_t offset) = 0;
  virtual void seekRelative(int64_t offset) = 0;
};

class ISeekableIOStream : public virtual IResetableIOStream {
public:
  virtual void seek(int64_t position) = 0;
  virtual void seekFromEnd(int64_t offset) = 0;
  virtual void seekRelative(int64_t offset) = 0;
};

} // namespace veko

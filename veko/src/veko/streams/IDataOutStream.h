#pragma once

#include <cstdint>

#include "veko/streams/ISeekableStream.h"
#include "veko/text/String.h"

namespace veko {

class ISerializable;
class IURI;

// The typed binary writer: the system's wire format between processes.
// Little-endian, unaligned, untagged; a string is its 32-bit byte length in
// UTF-8 and those bytes, a wide string its 32-bit count of UTF-16 units and
// the units; an object is a null flag, its own bytes and the end marker
// 123456; a URI a null flag and its ASCII text as a string.
class IDataOutStream : public virtual IOutStream {
public:
  virtual void writeInt8(int8_t value) = 0;
  virtual void writeInt16(int16_t value) = 0;
  virtual void writeInt32(int32_t value) = 0;
  virtual void writeInt64(int64_t value) = 0;
  virtual void writeUInt8(uint8_t value) = 0;
  virtual void writeUInt16(uint16_t value) = 0;
  virtual void writeUInt32(uint32_t value) = 0;
  virtual void writeUInt64(uint64_t value) = 0;
  virtual void writeInt(int32_t value) = 0;
  virtual void writeSize(uint32_t value) = 0;
  virtual void writeString(String value) = 0;
  virtual void writeWideString(String value) = 0;
  virtual void writeFloat(float value) = 0;
  virtual void writeDouble(double value) = 0;
  virtual void writeBool(bool value) = 0;
  virtual void writeObject(ISerializable* object) = 0;
  virtual void writeURI(IURI* uri) = 0;
};

class IResetableDataOutStream : public virtual IResetableOutStream, public virtual IDataOutStream {};

class ISeekableDataOutStream : public virtual IResetableDataOutStream, public virtual ISeekableOutStream {
public:
  void seek(int64_t position) override = 0;
  void seekFromEnd(int64_t offset) override = 0;
  void seekRelative(int64_t offset) override = 0;
};

} // namespace veko

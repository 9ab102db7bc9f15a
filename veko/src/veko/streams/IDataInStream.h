#pragma once

#include <cstdint>

#include "veko/streams/ISeekableStream.h"
#include "veko/text/String.h"

namespace veko {

class ISerializable;
class IURI;

// The typed binary reader of the IDataOutStream wire format. A read that
// finds fewer bytes than it needs throws CEndOfStreamError.
class IDataInStream : public virtual IInStream {
public:
  virtual int8_t readInt8() = 0;
  virtual int16_t readInt16() = 0;
  virtual int32_t readInt32() = 0;
  virtual int64_t readInt64() = 0;
  virtual uint8_t readUInt8() = 0;
  virtual uint16_t readUInt16() = 0;
  virtual uint32_t readUInt32() = 0;
  virtual uint64_t readUInt64() = 0;
  virtual double readDouble() = 0;
  virtual float readFloat() = 0;
  // Every non-zero byte is true.
  virtual bool readBool() = 0;
  virtual int32_t readInt() = 0;
  virtual uint32_t readSize() = 0;
  virtual String readString() = 0;
  virtual String readWideString() = 0;
  // The empty string when fewer than 4 length bytes are left (those bytes
  // are consumed), else readString.
  virtual String readStringOrEmpty() = 0;
  // Fills the given object; null for a null object (left untouched).
  // Throws when the end marker does not follow the object's bytes.
  virtual P<ISerializable> readObject(ISerializable* object) = 0;
  virtual P<IURI> readURI() = 0;
};

class IResetableDataInStream : public virtual IDataInStream, public virtual IResetableInStream {};

class ISeekableDataInStream : public virtual IResetableDataInStream, public virtual ISeekableInStream {
public:
  void seek(int64_t position) override = 0;
  void seekFromEnd(int64_t offset) override = 0;
  void seekRelative(int64_t offset) override = 0;
};

} // namespace veko

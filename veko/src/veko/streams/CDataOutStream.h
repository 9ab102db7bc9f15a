#pragma once

#include "veko/base/CObject.h"
#include "veko/streams/IDataOutStream.h"

namespace veko {

// The typed writer over any output stream: the mirror of CDataInStream.
// Nothing is buffered: each fixed-width value is one write of the wrapped
// stream, a string two.
class CDataOutStream : public CObject, public virtual ISeekableDataOutStream {
public:
  explicit CDataOutStream(IOutStream* stream);
  ~CDataOutStream() override;

  static P<CDataOutStream> create(IOutStream* stream);

  bool getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) override;

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;

  void write(const void* buffer, int32_t count) override;
  int32_t writeSome(const void* buffer, int32_t count) override;
  void flush() override;

  P<IStreamMarker> createMarker() override;
  void resetToMarker(IStreamMarker* marker) override;
  void seek(int64_t position) override;
  void seekFromEnd(int64_t offset) override;
  void seekRelative(int64_t offset) override;

  void writeInt8(int8_t value) override;
  void writeInt16(int16_t value) override;
  void writeInt32(int32_t value) override;
  void writeInt64(int64_t value) override;
  void writeUInt8(uint8_t value) override;
  void writeUInt16(uint16_t value) override;
  void writeUInt32(uint32_t value) override;
  void writeUInt64(uint64_t value) override;
  void writeInt(int32_t value) override;
  void writeSize(uint32_t value) override;
  void writeString(String value) override;
  void writeWideString(String value) override;
  void writeFloat(float value) override;
  void writeDouble(double value) override;
  void writeBool(bool value) override;
  void writeObject(ISerializable* object) override;
  void writeURI(IURI* uri) override;

private:
  void writeLittleEndian(uint64_t value, int32_t width);
  ISeekableOutStream& seekable();
  IResetableOutStream& resetable();

  P<IOutStream> stream;
  P<ISeekableOutStream> seekableView;
  P<IResetableOutStream> resetableView;
};

} // namespace veko

#pragma once

#include <memory>

#include "veko/base/CObject.h"
#include "veko/streams/IDataInStream.h"

namespace veko {

// The typed reader over any input stream. It owns no buffer and no
// position: plain operations go to the wrapped stream, markers and seeks
// to its resettable and seekable views. The cast to a seekable or
// resettable interface yields null when the wrapped stream lacks that
// view; a language-level cast still succeeds and then throws
// CMethodNotImplementedError. Destroying it does not close the stream.
class CDataInStream : public CObject, public virtual ISeekableDataInStream {
public:
  explicit CDataInStream(IInStream* stream);
  ~CDataInStream() override;

  static P<CDataInStream> create(IInStream* stream);

  // The longest string or wide string (in bytes on the stream) a read
  // accepts; a longer length is taken for corrupt data.
  static constexpr uint64_t MaxStringBytes = uint64_t{1} << 30;

  bool getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) override;

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;

  int32_t readFully(void* buffer, int32_t count) override;
  int32_t read(void* buffer, int32_t count) override;
  int32_t readSome(void* buffer, int32_t count) override;
  int32_t skipFully(int32_t count) override;
  int32_t skip(int32_t count) override;
  int32_t skipSome(int32_t count) override;
  bool isEOF() override;

  P<IStreamMarker> createMarker() override;
  void resetToMarker(IStreamMarker* marker) override;
  void seek(int64_t position) override;
  void seekFromEnd(int64_t offset) override;
  void seekRelative(int64_t offset) override;

  int8_t readInt8() override;
  int16_t readInt16() override;
  int32_t readInt32() override;
  int64_t readInt64() override;
  uint8_t readUInt8() override;
  uint16_t readUInt16() override;
  uint32_t readUInt32() override;
  uint64_t readUInt64() override;
  double readDouble() override;
  float readFloat() override;
  bool readBool() override;
  int32_t readInt() override;
  uint32_t readSize() override;
  String readString() override;
  String readWideString() override;
  String readStringOrEmpty() override;
  P<ISerializable> readObject(ISerializable* object) override;
  P<IURI> readURI() override;

private:
  uint64_t readLittleEndian(int32_t width);
  String readUTF8(uint32_t length);
  // The byte count of a string read from the stream, checked before any
  // allocation.
  int32_t checkedStringBytes(uint64_t bytes);
  // The n bytes of a string into a buffer of n + extra bytes. A long string
  // of a stream without a size (a pipe) is read in growing chunks, so the
  // memory follows the bytes that really arrive.
  std::unique_ptr<char[]> readStringBytes(int32_t n, int32_t extra);
  ISeekableInStream& seekable();
  IResetableInStream& resetable();

  P<IInStream> stream;
  P<ISeekableInStream> seekableView;
  P<IResetableInStream> resetableView;
};

} // namespace veko

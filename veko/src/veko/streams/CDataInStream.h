#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "veko/base/CObject.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IStreamBufferHost.h"

namespace veko {

// The typed reader over any input stream. Over a seekable stream that
// hosts a buffer (a memory stream) it reads ahead in blocks and gives back
// what it has not used before any other use of the stream, before its own
// seeks, markers and position or size queries and on destruction; over any
// other stream plain operations go to the wrapped stream. Markers and
// seeks go to its resettable and seekable views. The cast to a seekable or
// resettable interface yields null when the wrapped stream lacks that
// view; a language-level cast still succeeds and then throws
// CMethodNotImplementedError. Destroying it does not close the stream.
class CDataInStream : public CObject, public virtual ISeekableDataInStream, private IStreamBufferOwner {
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

  int8_t readInt8() final { return static_cast<int8_t>(take<uint8_t>()); }
  int16_t readInt16() final { return static_cast<int16_t>(take<uint16_t>()); }
  int32_t readInt32() final { return static_cast<int32_t>(take<uint32_t>()); }
  int64_t readInt64() final { return static_cast<int64_t>(take<uint64_t>()); }
  uint8_t readUInt8() final { return take<uint8_t>(); }
  uint16_t readUInt16() final { return take<uint16_t>(); }
  uint32_t readUInt32() final { return take<uint32_t>(); }
  uint64_t readUInt64() final { return take<uint64_t>(); }
  double readDouble() final { return std::bit_cast<double>(take<uint64_t>()); }
  float readFloat() final { return std::bit_cast<float>(take<uint32_t>()); }
  bool readBool() final { return take<uint8_t>() != 0; }
  int32_t readInt() final { return readInt32(); }
  uint32_t readSize() final { return take<uint32_t>(); }
  String readString() override;
  String readWideString() override;
  String readStringOrEmpty() override;
  P<ISerializable> readObject(ISerializable* object) override;
  P<IURI> readURI() override;

private:
  static constexpr int32_t BufferBytes = 4096;

  // Little-endian whatever the machine.
  template <class T>
  static T load(const uint8_t* bytes) {
    T value;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&value, bytes, sizeof value);
    } else {
      value = 0;
      for (size_t i = sizeof value; i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
    }
    return value;
  }
  template <class T>
  T take() {
    if (static_cast<size_t>(end - next) >= sizeof(T)) {
      T value = load<T>(next);
      next += sizeof(T);
      return value;
    }
    uint8_t bytes[sizeof(T)];
    readBytes(bytes, sizeof(T));
    return load<T>(bytes);
  }
  // Takes count bytes, from the buffer, a new block or the stream; at the
  // end of data it throws as the stream's readFully does.
  void readBytes(void* target, int32_t count);
  int32_t takeBuffered(void* target, int32_t count);
  int32_t skipBuffered(int32_t count) {
    auto n = static_cast<int32_t>(std::min<int64_t>(end - next, count));
    next += n;
    return n;
  }
  // Reads the next block ahead; false when nothing came.
  bool refill();
  void syncBuffer() override;
  // Gives back what was read ahead and lets go of the host.
  void giveBack();
  int64_t streamSize();
  int64_t streamPosition();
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
  // Set when reads may go ahead: the stream hosts the buffer and can seek back.
  IStreamBufferHost* host = nullptr;
  bool attached = false;
  // The stream's size and position when the buffer was filled.
  int64_t filledSize = -1;
  int64_t filledAt = -1;
  const uint8_t* next = buffer;
  const uint8_t* end = buffer;
  uint8_t buffer[BufferBytes];
};

} // namespace veko

#pragma once

#include <bit>
#include <cstring>

#include "veko/base/CObject.h"
#include "veko/streams/IDataOutStream.h"
#include "veko/streams/IStreamBufferHost.h"

namespace veko {

// The typed writer over any output stream: the mirror of CDataInStream.
// Over a stream that hosts a buffer (a memory stream) small values gather
// in a buffer of its own, written on flush, when full, before any seek or
// position or size query, on close and on destruction, and whenever the
// stream itself is used. Over any other stream each fixed-width value is
// one write of the wrapped stream, a string two.
class CDataOutStream : public CObject, public virtual ISeekableDataOutStream, private IStreamBufferOwner {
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

  void writeInt8(int8_t value) final { put(static_cast<uint8_t>(value)); }
  void writeInt16(int16_t value) final { put(static_cast<uint16_t>(value)); }
  void writeInt32(int32_t value) final { put(static_cast<uint32_t>(value)); }
  void writeInt64(int64_t value) final { put(static_cast<uint64_t>(value)); }
  void writeUInt8(uint8_t value) final { put(value); }
  void writeUInt16(uint16_t value) final { put(value); }
  void writeUInt32(uint32_t value) final { put(value); }
  void writeUInt64(uint64_t value) final { put(value); }
  void writeInt(int32_t value) final { put(static_cast<uint32_t>(value)); }
  void writeSize(uint32_t value) final { put(value); }
  void writeString(String value) override;
  void writeWideString(String value) override;
  void writeFloat(float value) final { put(std::bit_cast<uint32_t>(value)); }
  void writeDouble(double value) final { put(std::bit_cast<uint64_t>(value)); }
  void writeBool(bool value) final { put(static_cast<uint8_t>(value ? 1 : 0)); }
  void writeObject(ISerializable* object) override;
  void writeURI(IURI* uri) override;

private:
  static constexpr int32_t BufferBytes = 4096;

  // Little-endian whatever the machine.
  template <class T>
  static void store(uint8_t* target, T value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(target, &value, sizeof value);
    } else {
      for (size_t i = 0; i < sizeof value; ++i, value = static_cast<T>(value >> 8)) target[i] = static_cast<uint8_t>(value);
    }
  }
  template <class T>
  void put(T value) {
    if (static_cast<size_t>(limit - next) >= sizeof value) {
      store(next, value);
      next += sizeof value;
      return;
    }
    uint8_t bytes[sizeof value];
    store(bytes, value);
    writeBytes(bytes, sizeof value);
  }
  void append(const void* bytes, int32_t count) {
    if (limit - next >= count) {
      std::memcpy(next, bytes, static_cast<size_t>(count));
      next += count;
      return;
    }
    writeBytes(bytes, count);
  }
  // Bytes that did not fit where the buffer stands: into a new buffer, or
  // straight to the stream.
  void writeBytes(const void* bytes, int32_t count);
  void syncBuffer() override;
  // Writes the buffer out and lets go of the host.
  void flushBuffer();
  ISeekableOutStream& seekable();
  IResetableOutStream& resetable();

  P<IOutStream> stream;
  P<ISeekableOutStream> seekableView;
  P<IResetableOutStream> resetableView;
  IStreamBufferHost* host = nullptr;
  // next == limit while nothing is buffered: the first value takes the slow path.
  uint8_t* next = buffer;
  uint8_t* limit = buffer;
  uint8_t buffer[BufferBytes];
};

} // namespace veko

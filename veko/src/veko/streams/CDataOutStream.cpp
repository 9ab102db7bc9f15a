#include "veko/streams/CDataOutStream.h"

#include <bit>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/streams/DataStreamFraming.h"
#include "veko/streams/ISerializable.h"
#include "veko/streams/StreamCount.h"
#include "veko/uri/IURI.h"

namespace veko {

void throwObjectFramingError() {
  throw CException(String::fromLatin1("Error in object serialization.. write/read differ?"), String());
}

CDataOutStream::CDataOutStream(IOutStream* s)
    : stream(s), seekableView(castTo<ISeekableOutStream>(s)), resetableView(castTo<IResetableOutStream>(s)) {}

CDataOutStream::~CDataOutStream() = default;

P<CDataOutStream> CDataOutStream::create(IOutStream* s) { return makeP<CDataOutStream>(s); }

bool CDataOutStream::getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) {
  if (!seekableView && (wanted == typeid(ISeekableOutStream) || wanted == typeid(ISeekableDataOutStream)))
    return false;
  if (!resetableView && (wanted == typeid(IResetableOutStream) || wanted == typeid(IResetableDataOutStream)))
    return false;
  return CObject::getCastDelegates(wanted, inner, parts);
}

int64_t CDataOutStream::getPosition() { return stream->getPosition(); }
int64_t CDataOutStream::getSize() { return stream->getSize(); }
bool CDataOutStream::isClosed() { return stream->isClosed(); }
void CDataOutStream::close() { stream->close(); }
P<IURI> CDataOutStream::getURI() { return stream->getURI(); }

// The counts are checked here too, whatever the wrapped stream does with them.
void CDataOutStream::write(const void* buffer, int32_t count) {
  checkStreamCount(count, "CDataOutStream::write");
  stream->write(buffer, count);
}
int32_t CDataOutStream::writeSome(const void* buffer, int32_t count) {
  checkStreamCount(count, "CDataOutStream::writeSome");
  return stream->writeSome(buffer, count);
}
void CDataOutStream::flush() { stream->flush(); }

ISeekableOutStream& CDataOutStream::seekable() {
  if (!seekableView) throw CMethodNotImplementedError(String());
  return *seekableView;
}

IResetableOutStream& CDataOutStream::resetable() {
  if (!resetableView) throw CMethodNotImplementedError(String());
  return *resetableView;
}

P<IStreamMarker> CDataOutStream::createMarker() { return resetable().createMarker(); }
void CDataOutStream::resetToMarker(IStreamMarker* marker) { resetable().resetToMarker(marker); }
void CDataOutStream::seek(int64_t position) { seekable().seek(position); }
void CDataOutStream::seekFromEnd(int64_t offset) { seekable().seekFromEnd(offset); }
void CDataOutStream::seekRelative(int64_t offset) { seekable().seekRelative(offset); }

void CDataOutStream::writeLittleEndian(uint64_t value, int32_t width) {
  uint8_t bytes[8];
  for (int32_t i = 0; i < width; ++i, value >>= 8) bytes[i] = static_cast<uint8_t>(value);
  stream->write(bytes, width);
}

void CDataOutStream::writeInt8(int8_t v) { writeLittleEndian(static_cast<uint8_t>(v), 1); }
void CDataOutStream::writeInt16(int16_t v) { writeLittleEndian(static_cast<uint16_t>(v), 2); }
void CDataOutStream::writeInt32(int32_t v) { writeLittleEndian(static_cast<uint32_t>(v), 4); }
void CDataOutStream::writeInt64(int64_t v) { writeLittleEndian(static_cast<uint64_t>(v), 8); }
void CDataOutStream::writeUInt8(uint8_t v) { writeLittleEndian(v, 1); }
void CDataOutStream::writeUInt16(uint16_t v) { writeLittleEndian(v, 2); }
void CDataOutStream::writeUInt32(uint32_t v) { writeLittleEndian(v, 4); }
void CDataOutStream::writeUInt64(uint64_t v) { writeLittleEndian(v, 8); }
void CDataOutStream::writeInt(int32_t v) { writeInt32(v); }
void CDataOutStream::writeSize(uint32_t v) { writeUInt32(v); }
void CDataOutStream::writeFloat(float v) { writeLittleEndian(std::bit_cast<uint32_t>(v), 4); }
void CDataOutStream::writeDouble(double v) { writeLittleEndian(std::bit_cast<uint64_t>(v), 8); }
void CDataOutStream::writeBool(bool v) { writeLittleEndian(v ? 1 : 0, 1); }

void CDataOutStream::writeString(String value) {
  String utf8 = value.toUTF8();
  int32_t length = utf8->getByteLength();
  writeSize(static_cast<uint32_t>(length));
  if (length > 0) stream->write(utf8->getData(), length);
}

void CDataOutStream::writeWideString(String value) {
  String utf16 = value.toUTF16();
  int32_t units = utf16->getByteLength() / 2;
  writeSize(static_cast<uint32_t>(units));
  if (units == 0) return;
  if constexpr (std::endian::native == std::endian::little) {
    stream->write(utf16->getData(), units * 2);
  } else {
    std::vector<uint8_t> bytes(static_cast<size_t>(units) * 2);
    const auto* text = reinterpret_cast<const char16_t*>(utf16->getData());
    for (int32_t i = 0; i < units; ++i) {
      bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    stream->write(bytes.data(), units * 2);
  }
}

void CDataOutStream::writeObject(ISerializable* object) {
  writeBool(object == nullptr);
  if (!object) return;
  object->serialize(this);
  writeInt(ObjectEndMarker);
}

void CDataOutStream::writeURI(IURI* uri) {
  writeBool(uri == nullptr);
  if (uri) writeString(uri->toASCIIString());
}

} // namespace veko

#include "veko/streams/CDataInStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/streams/DataStreamFraming.h"
#include "veko/streams/ISerializable.h"
#include "veko/streams/StreamCount.h"
#include "veko/uri/CURI.h"

namespace veko {

CDataInStream::CDataInStream(IInStream* s)
    : stream(s), seekableView(castTo<ISeekableInStream>(s)), resetableView(castTo<IResetableInStream>(s)) {}

CDataInStream::~CDataInStream() = default;

P<CDataInStream> CDataInStream::create(IInStream* s) { return makeP<CDataInStream>(s); }

bool CDataInStream::getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) {
  if (!seekableView && (wanted == typeid(ISeekableInStream) || wanted == typeid(ISeekableDataInStream))) return false;
  if (!resetableView && (wanted == typeid(IResetableInStream) || wanted == typeid(IResetableDataInStream))) return false;
  return CObject::getCastDelegates(wanted, inner, parts);
}

int64_t CDataInStream::getPosition() { return stream->getPosition(); }
int64_t CDataInStream::getSize() { return stream->getSize(); }
bool CDataInStream::isClosed() { return stream->isClosed(); }
void CDataInStream::close() { stream->close(); }
P<IURI> CDataInStream::getURI() { return stream->getURI(); }

// The counts are checked here too, whatever the wrapped stream does with them.
int32_t CDataInStream::readFully(void* buffer, int32_t count) {
  checkStreamCount(count, "CDataInStream::readFully");
  return stream->readFully(buffer, count);
}
int32_t CDataInStream::read(void* buffer, int32_t count) {
  checkStreamCount(count, "CDataInStream::read");
  return stream->read(buffer, count);
}
int32_t CDataInStream::readSome(void* buffer, int32_t count) {
  checkStreamCount(count, "CDataInStream::readSome");
  return stream->readSome(buffer, count);
}
int32_t CDataInStream::skipFully(int32_t count) {
  checkStreamCount(count, "CDataInStream::skipFully");
  return stream->skipFully(count);
}
int32_t CDataInStream::skip(int32_t count) {
  checkStreamCount(count, "CDataInStream::skip");
  return stream->skip(count);
}
int32_t CDataInStream::skipSome(int32_t count) {
  checkStreamCount(count, "CDataInStream::skipSome");
  return stream->skipSome(count);
}
bool CDataInStream::isEOF() { return stream->isEOF(); }

ISeekableInStream& CDataInStream::seekable() {
  if (!seekableView) throw CMethodNotImplementedError(String());
  return *seekableView;
}

IResetableInStream& CDataInStream::resetable() {
  if (!resetableView) throw CMethodNotImplementedError(String());
  return *resetableView;
}

P<IStreamMarker> CDataInStream::createMarker() { return resetable().createMarker(); }
void CDataInStream::resetToMarker(IStreamMarker* marker) { resetable().resetToMarker(marker); }
void CDataInStream::seek(int64_t position) { seekable().seek(position); }
void CDataInStream::seekFromEnd(int64_t offset) { seekable().seekFromEnd(offset); }
void CDataInStream::seekRelative(int64_t offset) { seekable().seekRelative(offset); }

uint64_t CDataInStream::readLittleEndian(int32_t width) {
  uint8_t bytes[8];
  stream->readFully(bytes, width);
  uint64_t value = 0;
  for (int32_t i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

int8_t CDataInStream::readInt8() { return static_cast<int8_t>(readLittleEndian(1)); }
int16_t CDataInStream::readInt16() { return static_cast<int16_t>(readLittleEndian(2)); }
int32_t CDataInStream::readInt32() { return static_cast<int32_t>(readLittleEndian(4)); }
int64_t CDataInStream::readInt64() { return static_cast<int64_t>(readLittleEndian(8)); }
uint8_t CDataInStream::readUInt8() { return static_cast<uint8_t>(readLittleEndian(1)); }
uint16_t CDataInStream::readUInt16() { return static_cast<uint16_t>(readLittleEndian(2)); }
uint32_t CDataInStream::readUInt32() { return static_cast<uint32_t>(readLittleEndian(4)); }
uint64_t CDataInStream::readUInt64() { return readLittleEndian(8); }
double CDataInStream::readDouble() { return std::bit_cast<double>(readLittleEndian(8)); }
float CDataInStream::readFloat() { return std::bit_cast<float>(static_cast<uint32_t>(readLittleEndian(4))); }
bool CDataInStream::readBool() { return readLittleEndian(1) != 0; }
int32_t CDataInStream::readInt() { return readInt32(); }
uint32_t CDataInStream::readSize() { return readUInt32(); }

int32_t CDataInStream::checkedStringBytes(uint64_t bytes) {
  // A length read from the stream is not trusted. In 64 bits nothing wraps
  // (a wide string's 2N of 4294967295 units included); past the limit or
  // past what a stream of known size still holds it is corrupt data, an end
  // of data before anything is allocated.
  if (bytes > MaxStringBytes) throw CEndOfStreamError(getURI().get());
  int64_t size = stream->getSize();
  int64_t position = stream->getPosition();
  if (size >= 0 && position >= 0 && static_cast<int64_t>(bytes) > size - position) {
    throw CEndOfStreamError(getURI().get());
  }
  return static_cast<int32_t>(bytes);
}

std::unique_ptr<char[]> CDataInStream::readStringBytes(int32_t n, int32_t extra) {
  constexpr int32_t Chunk = 65536;
  auto whole = static_cast<size_t>(n) + static_cast<size_t>(extra);
  if (n <= Chunk || stream->getSize() >= 0) {
    std::unique_ptr<char[]> bytes(new char[whole]);
    stream->readFully(bytes.get(), n);
    return bytes;
  }
  std::vector<char> received;
  while (static_cast<int32_t>(received.size()) < n) {
    auto done = static_cast<int32_t>(received.size());
    int32_t step = std::min(n - done, std::max(Chunk, done));
    received.resize(static_cast<size_t>(done + step));
    stream->readFully(received.data() + done, step);
  }
  std::unique_ptr<char[]> bytes(new char[whole]);
  std::memcpy(bytes.get(), received.data(), received.size());
  return bytes;
}

String CDataInStream::readUTF8(uint32_t length) {
  int32_t n = checkedStringBytes(length);
  std::unique_ptr<char[]> bytes = readStringBytes(n, 1);
  bytes[static_cast<size_t>(n)] = 0;
  return String::adoptUTF8(bytes.release(), n);
}

String CDataInStream::readString() { return readUTF8(readSize()); }

String CDataInStream::readWideString() {
  int32_t byteCount = checkedStringBytes(uint64_t{readUInt32()} * 2);
  int32_t n = byteCount / 2;
  std::unique_ptr<char[]> wire = readStringBytes(byteCount, 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(wire.get());
  std::unique_ptr<char16_t[]> text(new char16_t[static_cast<size_t>(n) + 1]);
  for (int32_t i = 0; i < n; ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  text[n] = 0;
  return String(text.get(), n);
}

String CDataInStream::readStringOrEmpty() {
  uint8_t bytes[4];
  int32_t got = 0;
  // read may deliver less than asked before the end; only the end counts.
  while (got < 4) {
    int32_t n = stream->read(bytes + got, 4 - got);
    if (n <= 0) break;
    got += n;
  }
  if (got < 4) return String::emptyUTF8();
  uint32_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return readUTF8(length);
}

P<ISerializable> CDataInStream::readObject(ISerializable* object) {
  if (readBool()) return nullptr;
  // A present object needs something to be read into.
  if (!object) throw CInvalidArgError(String::fromLatin1("object"), String::fromLatin1("CDataInStream::readObject"));
  object->deserialize(this);
  if (readInt() != ObjectEndMarker) throwObjectFramingError();
  return P<ISerializable>(object);
}

P<IURI> CDataInStream::readURI() {
  if (readBool()) return nullptr;
  return CURI::create(readString());
}

} // namespace veko

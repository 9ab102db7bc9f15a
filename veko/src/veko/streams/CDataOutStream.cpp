/*
 * Turns typed values into bytes for a wrapped output stream, gathering small ones in a buffer when
 * that stream agrees to host one. put and append copy into the room between next and limit and
 * fall back on writeBytes when it is too small. writeBytes empties the buffer, then either
 * registers with the host and starts a new one or hands the bytes straight on. Calls that depend
 * on the wrapped stream's position or content flush first, so bytes keep the order in which they
 * were written.
 */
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
    : stream(s), seekableView(castTo<ISeekableOutStream>(s)), resetableView(castTo<IResetableOutStream>(s)),
      host(castTo<IStreamBufferHost>(s)) {}

CDataOutStream::~CDataOutStream() {
  try {
    flushBuffer();
  } catch (const std::exception&) {
    // Nothing is thrown from a destructor; a caller who must know flushes.
  }
}

P<CDataOutStream> CDataOutStream::create(IOutStream* s) { return makeP<CDataOutStream>(s); }

// The class derives from the seekable interface whatever it wraps, so the plain cast would succeed
// even when the wrapped stream cannot seek. Answering false here keeps casts honest about the
// wrapped stream's abilities.
bool CDataOutStream::getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) {
  if (!seekableView && (wanted == typeid(ISeekableOutStream) || wanted == typeid(ISeekableDataOutStream)))
    return false;
  if (!resetableView && (wanted == typeid(IResetableOutStream) || wanted == typeid(IResetableDataOutStream)))
    return false;
  return CObject::getCastDelegates(wanted, inner, parts);
}

void CDataOutStream::syncBuffer() {
  auto used = static_cast<int32_t>(next - buffer);
  // The pointers are reset before the write: if it throws, the same bytes are not sent a second
  // time by a later flush. The bytes themselves stay in place for the write below.
  next = limit = buffer;
  if (used > 0) stream->write(buffer, used);
}

void CDataOutStream::flushBuffer() {
  // limit differs from buffer exactly while this object is registered with the host, so past this
  // check host is not null.
  if (limit == buffer) return;
  // Detaching comes first, so the host holds no pointer to this object even when the write fails,
  // which matters when the destructor calls.
  host->detachBufferOwner(this);
  syncBuffer();
}

void CDataOutStream::writeBytes(const void* bytes, int32_t count) {
  // Earlier bytes must go out before these. With 4090 bytes gathered, an 8-byte value finds 6
  // free: the 4090 are written here and the 8 open a new buffer.
  flushBuffer();
  // Large pieces and streams that keep no buffer for us go straight on; so
  // does a write to a closed stream, which fails there as it always did.
  if (!host || count > BufferBytes / 8 || stream->isClosed()) {
    stream->write(bytes, count);
    return;
  }
  // Registering makes the host write out another writer's gathered bytes, so they land ahead of
  // ours. The buffer opens after that, and stays shut if it throws.
  host->attachBufferOwner(this);
  limit = buffer + BufferBytes;
  std::memcpy(next, bytes, static_cast<size_t>(count));
  next += count;
}

int64_t CDataOutStream::getPosition() {
  flushBuffer();
  return stream->getPosition();
}

int64_t CDataOutStream::getSize() {
  flushBuffer();
  return stream->getSize();
}

bool CDataOutStream::isClosed() { return stream->isClosed(); }

void CDataOutStream::close() {
  flushBuffer();
  stream->close();
}

P<IURI> CDataOutStream::getURI() { return stream->getURI(); }

// The counts are checked here too, whatever the wrapped stream does with them.
void CDataOutStream::write(const void* bytes, int32_t count) {
  checkStreamCount(count, "CDataOutStream::write");
  // append would accept zero bytes without touching the stream; passing them on lets a closed
  // stream still report itself.
  if (count == 0) {
    flushBuffer();
    stream->write(bytes, count);
    return;
  }
  append(bytes, count);
}

int32_t CDataOutStream::writeSome(const void* bytes, int32_t count) {
  checkStreamCount(count, "CDataOutStream::writeSome");
  // The wrapped stream may accept fewer bytes than offered and its count is the answer, so this
  // write cannot be buffered.
  flushBuffer();
  return stream->writeSome(bytes, count);
}

void CDataOutStream::flush() {
  flushBuffer();
  stream->flush();
}

ISeekableOutStream& CDataOutStream::seekable() {
  if (!seekableView) throw CMethodNotImplementedError(String());
  return *seekableView;
}

IResetableOutStream& CDataOutStream::resetable() {
  if (!resetableView) throw CMethodNotImplementedError(String());
  return *resetableView;
}

P<IStreamMarker> CDataOutStream::createMarker() {
  flushBuffer();
  return resetable().createMarker();
}
void CDataOutStream::resetToMarker(IStreamMarker* marker) {
  flushBuffer();
  resetable().resetToMarker(marker);
}
void CDataOutStream::seek(int64_t position) {
  flushBuffer();
  seekable().seek(position);
}
void CDataOutStream::seekFromEnd(int64_t offset) {
  flushBuffer();
  seekable().seekFromEnd(offset);
}
void CDataOutStream::seekRelative(int64_t offset) {
  // The offset counts from behind the gathered bytes: with the stream at 100 and 12 bytes
  // gathered, -4 leads to 108.
  flushBuffer();
  seekable().seekRelative(offset);
}

// The prefix is the number of UTF-8 bytes, not of characters, and no terminator follows: "é"
// becomes 02 00 00 00 C3 A9.
void CDataOutStream::writeString(String value) {
  String utf8 = value.toUTF8();
  int32_t length = utf8->getByteLength();
  writeSize(static_cast<uint32_t>(length));
  if (length > 0) append(utf8->getData(), length);
}

// The prefix counts 16-bit units, so a surrogate pair counts as two. "é" becomes 01 00 00 00 E9
// 00.
void CDataOutStream::writeWideString(String value) {
  String utf16 = value.toUTF16();
  int32_t units = utf16->getByteLength() / 2;
  writeSize(static_cast<uint32_t>(units));
  if (units == 0) return;
  if constexpr (std::endian::native == std::endian::little) {
    append(utf16->getData(), units * 2);
  } else {
    std::vector<uint8_t> bytes(static_cast<size_t>(units) * 2);
    const auto* text = reinterpret_cast<const char16_t*>(utf16->getData());
    for (int32_t i = 0; i < units; ++i) {
      bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    append(bytes.data(), units * 2);
  }
}

// The leading flag is 1 for null, and nothing follows it then. Otherwise come the object's own
// bytes and an end marker, by which a reader can notice that it consumed a different amount than
// was written.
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

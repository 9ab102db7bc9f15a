/*
 * Reads typed values, strings and objects from a wrapped stream, serving small reads from a block
 * read ahead when the stream hosts the buffer. What the buffer cannot serve goes through
 * readBytes, which drains it and then either refills it or reads the stream directly. While a
 * block is attached the stream stands at the block's end, not at the caller's position, so the
 * position, size, seek, marker and close methods call giveBack first, which seeks back over the
 * unread bytes. String lengths are checked before memory is allocated for them.
 */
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
    : stream(s), seekableView(castTo<ISeekableInStream>(s)), resetableView(castTo<IResetableInStream>(s)) {
  // Unused bytes are given back by seeking, so only a seekable stream gets a host; without one,
  // readBytes goes straight to the stream.
  if (seekableView) host = castTo<IStreamBufferHost>(s);
}

CDataInStream::~CDataInStream() {
  try {
    giveBack();
  } catch (const std::exception&) {
    // Nothing is thrown from a destructor.
  }
}

P<CDataInStream> CDataInStream::create(IInStream* s) { return makeP<CDataInStream>(s); }

bool CDataInStream::getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) {
  if (!seekableView && (wanted == typeid(ISeekableInStream) || wanted == typeid(ISeekableDataInStream))) return false;
  if (!resetableView && (wanted == typeid(IResetableInStream) || wanted == typeid(IResetableDataInStream))) return false;
  return CObject::getCastDelegates(wanted, inner, parts);
}

// The state is reset before the seek, so a seek that throws leaves an empty, detached buffer. With
// 100 of 4096 bytes used, the stream moves back by 3996.
void CDataInStream::syncBuffer() {
  attached = false;
  auto unread = static_cast<int64_t>(end - next);
  next = end = buffer;
  if (unread > 0) seekableView->seekRelative(-unread);
}

void CDataInStream::giveBack() {
  if (!attached) return;
  host->detachBufferOwner(this);
  syncBuffer();
}

bool CDataInStream::refill() {
  if (!attached) {
    // A closed stream is left to fail in the caller's read, with its own error.
    if (stream->isClosed()) return false;
    // Both are taken before the read moves the stream, so filledAt is the position of the block's
    // first byte.
    filledSize = stream->getSize();
    filledAt = stream->getPosition();
  } else {
    // Nobody used the stream meanwhile: it would have synced us.
    filledAt += end - buffer;
  }
  int32_t n = stream->read(buffer, BufferBytes);
  next = buffer;
  end = buffer + std::max(n, 0);
  // attached is tested again because a syncBuffer call during the read would clear it, and the
  // owner must then be attached anew.
  if (!attached && n > 0) {
    host->attachBufferOwner(this);
    attached = true;
  }
  return n > 0;
}

int64_t CDataInStream::streamSize() { return attached ? filledSize : stream->getSize(); }

// A block filled at 4096 with 10 bytes used gives 4106, without disturbing the stream or the
// buffer.
int64_t CDataInStream::streamPosition() { return attached ? filledAt + (next - buffer) : stream->getPosition(); }

int32_t CDataInStream::takeBuffered(void* target, int32_t count) {
  auto n = static_cast<int32_t>(std::min<int64_t>(end - next, count));
  if (n > 0) {
    std::memcpy(target, next, static_cast<size_t>(n));
    next += n;
  }
  return n;
}

// With 10 bytes buffered, a count of 100 takes those, refills and takes 90 more. A count of 5000
// leaves 4990, at least a whole block, which is read straight into the target and spares a second
// copy.
void CDataInStream::readBytes(void* target, int32_t count) {
  auto* bytes = static_cast<uint8_t*>(target);
  int32_t done = takeBuffered(bytes, count);
  while (done < count) {
    // What is left is read where the buffer ends; the stream's readFully
    // throws at the end of data as it always did.
    if (!host || count - done >= BufferBytes || !refill()) {
      stream->readFully(bytes + done, count - done);
      return;
    }
    done += takeBuffered(bytes + done, count - done);
  }
}

int64_t CDataInStream::getPosition() {
  giveBack();
  return stream->getPosition();
}
int64_t CDataInStream::getSize() {
  giveBack();
  return stream->getSize();
}
bool CDataInStream::isClosed() { return stream->isClosed(); }
void CDataInStream::close() {
  giveBack();
  stream->close();
}
P<IURI> CDataInStream::getURI() { return stream->getURI(); }

// The counts are checked here too, whatever the wrapped stream does with
// them. What is buffered comes first, the rest from the stream as before.
int32_t CDataInStream::readFully(void* target, int32_t count) {
  checkStreamCount(count, "CDataInStream::readFully");
  // A zero count still reaches the stream, so its own response to one is kept; the other read and
  // skip methods do the same.
  if (count == 0) return stream->readFully(target, count);
  readBytes(target, count);
  return count;
}
int32_t CDataInStream::read(void* target, int32_t count) {
  checkStreamCount(count, "CDataInStream::read");
  int32_t done = takeBuffered(target, count);
  if (done == count && count > 0) return done;
  return done + stream->read(static_cast<uint8_t*>(target) + done, count - done);
}
int32_t CDataInStream::readSome(void* target, int32_t count) {
  checkStreamCount(count, "CDataInStream::readSome");
  int32_t done = takeBuffered(target, count);
  if (done == count && count > 0) return done;
  return done + stream->readSome(static_cast<uint8_t*>(target) + done, count - done);
}
int32_t CDataInStream::skipFully(int32_t count) {
  checkStreamCount(count, "CDataInStream::skipFully");
  int32_t done = skipBuffered(count);
  if (done == count && count > 0) return done;
  return done + stream->skipFully(count - done);
}
int32_t CDataInStream::skip(int32_t count) {
  checkStreamCount(count, "CDataInStream::skip");
  int32_t done = skipBuffered(count);
  if (done == count && count > 0) return done;
  return done + stream->skip(count - done);
}
int32_t CDataInStream::skipSome(int32_t count) {
  checkStreamCount(count, "CDataInStream::skipSome");
  int32_t done = skipBuffered(count);
  if (done == count && count > 0) return done;
  return done + stream->skipSome(count - done);
}
// The stream can be at its end while bytes read ahead still wait in the buffer.
bool CDataInStream::isEOF() { return end == next && stream->isEOF(); }

ISeekableInStream& CDataInStream::seekable() {
  if (!seekableView) throw CMethodNotImplementedError(String());
  return *seekableView;
}

IResetableInStream& CDataInStream::resetable() {
  if (!resetableView) throw CMethodNotImplementedError(String());
  return *resetableView;
}

P<IStreamMarker> CDataInStream::createMarker() {
  giveBack();
  return resetable().createMarker();
}
void CDataInStream::resetToMarker(IStreamMarker* marker) {
  giveBack();
  resetable().resetToMarker(marker);
}
void CDataInStream::seek(int64_t position) {
  giveBack();
  seekable().seek(position);
}
void CDataInStream::seekFromEnd(int64_t offset) {
  giveBack();
  seekable().seekFromEnd(offset);
}
void CDataInStream::seekRelative(int64_t offset) {
  // Without this the offset would count from the block's end: after 10 of 4096 bytes, a move by 5
  // would land at 4101 instead of 15.
  giveBack();
  seekable().seekRelative(offset);
}

int32_t CDataInStream::checkedStringBytes(uint64_t bytes) {
  // A length read from the stream is not trusted. In 64 bits nothing wraps
  // (a wide string's 2N of 4294967295 units included); past the limit or
  // past what a stream of known size still holds it is corrupt data, an end
  // of data before anything is allocated.
  if (bytes > MaxStringBytes) throw CEndOfStreamError(getURI().get());
  // The length is already read, so this is the position of the first text byte: with size 100 and
  // position 96, 4 bytes pass and 5 throw. A negative size or position skips the test.
  int64_t size = streamSize();
  int64_t position = streamPosition();
  if (size >= 0 && position >= 0 && static_cast<int64_t>(bytes) > size - position) {
    throw CEndOfStreamError(getURI().get());
  }
  return static_cast<int32_t>(bytes);
}

std::unique_ptr<char[]> CDataInStream::readStringBytes(int32_t n, int32_t extra) {
  constexpr int32_t Chunk = 65536;
  auto whole = static_cast<size_t>(n) + static_cast<size_t>(extra);
  if (n <= Chunk || streamSize() >= 0) {
    std::unique_ptr<char[]> bytes(new char[whole]);
    readBytes(bytes.get(), n);
    return bytes;
  }
  std::vector<char> received;
  while (static_cast<int32_t>(received.size()) < n) {
    auto done = static_cast<int32_t>(received.size());
    // After the first chunk a step at most doubles what has arrived: 200000 bytes come as 65536,
    // 65536 and 68928.
    int32_t step = std::min(n - done, std::max(Chunk, done));
    received.resize(static_cast<size_t>(done + step));
    readBytes(received.data() + done, step);
  }
  std::unique_ptr<char[]> bytes(new char[whole]);
  std::memcpy(bytes.get(), received.data(), received.size());
  return bytes;
}

String CDataInStream::readUTF8(uint32_t length) {
  int32_t n = checkedStringBytes(length);
  // The extra byte holds the terminating zero; release then gives the array up to the string.
  std::unique_ptr<char[]> bytes = readStringBytes(n, 1);
  bytes[static_cast<size_t>(n)] = 0;
  return String::adoptUTF8(bytes.release(), n);
}

String CDataInStream::readString() { return readUTF8(readSize()); }

String CDataInStream::readWideString() {
  // The length counts 16-bit units, so 3 means 6 bytes. Each pair has its low byte first: 0x34
  // 0x12 gives 0x1234.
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
    int32_t n = read(bytes + got, 4 - got);
    if (n <= 0) break;
    got += n;
  }
  // An end inside the length, even after 1 to 3 bytes, gives the empty string; once the length is
  // complete, missing text throws.
  if (got < 4) return String::emptyUTF8();
  uint32_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return readUTF8(length);
}

P<ISerializable> CDataInStream::readObject(ISerializable* object) {
  // A leading true stands for null, and nothing more is read.
  if (readBool()) return nullptr;
  // A present object needs something to be read into.
  if (!object) throw CInvalidArgError(String::fromLatin1("object"), String::fromLatin1("CDataInStream::readObject"));
  object->deserialize(this);
  // The marker turns a deserialize that took too few or too many bytes into an error here, before
  // later values are read out of step.
  if (readInt() != ObjectEndMarker) throwObjectFramingError();
  return P<ISerializable>(object);
}

P<IURI> CDataInStream::readURI() {
  if (readBool()) return nullptr;
  return CURI::create(readString());
}

} // namespace veko

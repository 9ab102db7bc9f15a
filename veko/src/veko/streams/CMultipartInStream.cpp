/*
 * Joins slices of other streams into one readable sequence. It stores the index of the current
 * part but no position of its own: the place inside a part is wherever that part's stream stands,
 * and the overall position is worked out from it and the lengths of the parts before. Reads and
 * skips share transfer, which crosses from part to part and activates the next one at its start.
 * Moving a part's stream from outside therefore moves this stream too.
 */
#include "veko/streams/StreamCount.h"
#include "veko/streams/CMultipartInStream.h"

#include <algorithm>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"

namespace veko {

namespace {
[[noreturn]] void failMultipart(const char* message) { throw CException(String::fromLiteral(message), String::emptyUTF8()); }
} // namespace

CMultipartInStream::CPart::CPart(IInStream* s, int64_t o, int64_t l) : stream(s), offset(o), length(l) {}

// p is relative to the slice: for a slice at offset 100, p = 20 means stream position 120. A
// stream already there is left alone, which also serves streams that cannot seek.
void CMultipartInStream::CPart::activate(int64_t p) {
  int64_t wanted = offset + p;
  int64_t at = stream->getPosition();
  if (at == wanted) return;
  if (auto* seekable = castTo<ISeekableInStream>(stream.get())) {
    seekable->seek(wanted);
    return;
  }
  if (at > wanted) failMultipart("Error make part current. Can't skip back");
  for (int64_t gap = wanted - at; gap > 0;) {
    // The gap has 64 bits but skip takes 32, so it is covered in steps of at most 1 GiB: a gap of
    // 3 GiB takes three full steps.
    int32_t n = stream->skip(static_cast<int32_t>(std::min<int64_t>(gap, 0x40000000)));
    // A skip without progress ends the loop, which would otherwise never finish.
    if (n <= 0) break;
    gap -= n;
  }
}

// Cuts a request down to what is left of the slice. For offset 100 and length 50 with the stream
// at 130, a request for 40 becomes 20; a stream beyond the slice gives 0.
int32_t CMultipartInStream::CPart::remaining(int32_t count) {
  int64_t left = offset + length - stream->getPosition();
  return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(left, count)));
}

int32_t CMultipartInStream::CPart::read(void* buffer, int32_t count) {
  int32_t n = remaining(count);
  return n > 0 ? stream->read(buffer, n) : 0;
}

int32_t CMultipartInStream::CPart::skip(int32_t count) {
  int32_t n = remaining(count);
  return n > 0 ? stream->skip(n) : 0;
}

bool CMultipartInStream::CPart::isAtEnd() { return stream->getPosition() >= offset + length; }

int64_t CMultipartInStream::CPart::getPartPosition() { return stream->getPosition() - offset; }

CMultipartInStream::CMultipartInStream() = default;
CMultipartInStream::~CMultipartInStream() = default;

P<CMultipartInStream> CMultipartInStream::create() { return makeP<CMultipartInStream>(); }

int32_t CMultipartInStream::getPartCount() { return static_cast<int32_t>(parts.size()); }

P<CMultipartInStream::CPart> CMultipartInStream::getPart(int32_t index) {
  return index >= 0 && index < getPartCount() ? parts[static_cast<size_t>(index)] : P<CPart>();
}

void CMultipartInStream::addPart(IInStream* stream, int64_t offset, int64_t length) {
  checkOpen();
  if (!stream || offset < 0 || length < 0)
    throw CInvalidArgError(String::fromLiteral("stream, offset or length"),
                           String::fromLiteral("CMultipartInStream::addPart"), this);
  // The stream is not moved yet, so several parts may be slices of one seekable stream.
  parts.push_back(makeP<CPart>(stream, offset, length));
}

void CMultipartInStream::addStream(IInStream* stream) {
  // The null goes on to addPart, which gives it the same closed check and the same error as a bad
  // part.
  if (!stream) {
    addPart(stream, 0, 0);
    return;
  }
  // The part begins at the stream's position 0, not where the stream stands now. A negative size
  // counts as 0, and such a part contributes no bytes.
  addPart(stream, 0, std::max<int64_t>(0, stream->getSize()));
}

void CMultipartInStream::checkOpen() const {
  if (closed) throw CStreamClosedError();
}

void CMultipartInStream::start() {
  // current is -1 until the first read, skip or query that needs a position, so adding parts does
  // not touch their streams.
  if (current < 0 && !parts.empty()) {
    current = 0;
    parts[0]->activate(0);
  }
}

int64_t CMultipartInStream::getSize() {
  int64_t total = 0;
  for (const P<CPart>& part : parts) total += part->length;
  return total;
}

int64_t CMultipartInStream::getPosition() {
  if (parts.empty()) return 0;
  start();
  int64_t p = 0;
  // With parts of 10 and 20 bytes, 5 bytes into the second gives 10 + 5 = 15.
  for (int32_t i = 0; i < current; ++i) p += parts[static_cast<size_t>(i)]->length;
  return p + parts[static_cast<size_t>(current)]->getPartPosition();
}

bool CMultipartInStream::isEOF() {
  if (closed || parts.empty()) return true;
  start();
  return current == getPartCount() - 1 && parts[static_cast<size_t>(current)]->isAtEnd();
}

int32_t CMultipartInStream::transfer(uint8_t* buffer, int32_t count, bool isSkip) {
  checkOpen();
  int32_t total = 0;
  while (count > 0) {
    // This check also starts the first part and stops when there are no parts, so current is a
    // valid index below.
    if (isEOF()) break;
    CPart& part = *parts[static_cast<size_t>(current)];
    int32_t n = isSkip ? part.skip(count) : part.read(buffer + total, count);
    total += n;
    count -= n;
    // A request that ends exactly on a border stays in the finished part; the next one gets 0 from
    // it and moves on. Reading 15 from parts of 10 and 20 takes 10, moves on and takes 5. One
    // short answer is enough to leave a part, so its stream's read must deliver as much as it can.
    if (count == 0 || isEOF() || current == getPartCount() - 1) break;
    ++current;
    parts[static_cast<size_t>(current)]->activate(0);
  }
  return total;
}

int32_t CMultipartInStream::read(void* buffer, int32_t count) {
  checkStreamCount(count, "CMultipartInStream::read");
  return transfer(static_cast<uint8_t*>(buffer), count, false);
}
int32_t CMultipartInStream::readSome(void* buffer, int32_t count) { return read(buffer, count); }
int32_t CMultipartInStream::readFully(void* buffer, int32_t count) {
  checkStreamCount(count, "CMultipartInStream::readFully");
  // The bytes before the shortfall are already consumed when this throws.
  if (transfer(static_cast<uint8_t*>(buffer), count, false) < count) failMultipart("Not enough data to read");
  return count;
}
int32_t CMultipartInStream::skip(int32_t count) {
  checkStreamCount(count, "CMultipartInStream::skip");
  return transfer(nullptr, count, true);
}
int32_t CMultipartInStream::skipSome(int32_t count) { return skip(count); }
int32_t CMultipartInStream::skipFully(int32_t count) {
  checkStreamCount(count, "CMultipartInStream::skipFully");
  if (transfer(nullptr, count, true) < count) failMultipart("Not enough data to skip");
  return count;
}

void CMultipartInStream::seek(int64_t p) {
  checkOpen();
  if (p < 0 || p > getSize())
    throw CInvalidArgError(String::fromLiteral("position outside the stream"),
                           String::fromLiteral("CMultipartInStream::seek"), this);
  if (parts.empty()) return;
  // With parts of 10 and 20 bytes, 10 becomes position 0 of the second part. 30 stays in the
  // second part at its end, because the loop does not step past the last one.
  size_t i = 0;
  // A position on the border of two parts belongs to the later one.
  while (p >= parts[i]->length && i + 1 < parts.size()) {
    p -= parts[i]->length;
    ++i;
  }
  current = static_cast<int32_t>(i);
  parts[i]->activate(p);
}

void CMultipartInStream::seekFromEnd(int64_t offset) { seek(getSize() + offset); }
void CMultipartInStream::seekRelative(int64_t offset) { seek(getPosition() + offset); }

P<IStreamMarker> CMultipartInStream::createMarker() {
  checkOpen();
  return makeP<CMarker>(getPosition());
}

void CMultipartInStream::resetToMarker(IStreamMarker* marker) {
  checkOpen();
  if (CMarker* own = checkedCastTo<CMarker>(marker)) seek(own->position);
}

bool CMultipartInStream::isClosed() { return closed; }

void CMultipartInStream::close() {
  // The parts' streams belong to whoever added them: they stay open.
  closed = true;
  // Without parts, getSize and getPosition answer 0 and isEOF answers true from here on.
  parts.clear();
  current = -1;
}

P<IURI> CMultipartInStream::getURI() { return nullptr; }

} // namespace veko

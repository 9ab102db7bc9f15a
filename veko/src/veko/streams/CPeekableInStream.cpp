/*
 * Lets a caller look ahead in a stream and still read the same bytes afterwards. peek copies what
 * it takes from the source into a block; readPos is the next byte to hand out from there, and mark
 * is where the current look-ahead began, or -1 without one. Successive peeks go further ahead,
 * while reads and skips first return to mark, use up the block through takeBuffered and then
 * continue at the source. The source thus stands ahead of the reader by the unread bytes.
 */
#include "veko/streams/StreamCount.h"
#include "veko/streams/CPeekableInStream.h"

#include <algorithm>
#include <cstring>

#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/CStringInStream.h"
#include "veko/streams/ICancelQuery.h"

namespace veko {

// A null source is accepted and behaves as an empty stream that is never closed.
CPeekableInStream::CPeekableInStream(IInStream* s) : source(s) {}
CPeekableInStream::~CPeekableInStream() = default;

P<CPeekableInStream> createPeekableInStream(const P<CStringInStream>& source) {
  return makeP<CPeekableInStream>(source.get());
}
P<CPeekableInStream> createPeekableInStreamFromIn(const P<IInStream>& source) {
  return makeP<CPeekableInStream>(source.get());
}

int32_t CPeekableInStream::unread() const { return block ? block->getSize() - readPos : 0; }

void CPeekableInStream::rewindPeek() {
  // Two peeks of 4 bytes from an empty block leave mark at 0 and readPos at 8; going back to 0
  // lets the next read deliver those 8 bytes again.
  if (mark >= 0) {
    readPos = mark;
    mark = -1;
  }
}

void CPeekableInStream::releaseWhenDrained() {
  // During a look-ahead readPos may stand at the block's end while the bytes are still owed to the
  // reader, so a set mark keeps the block.
  if (block && mark < 0 && readPos >= block->getSize()) {
    block.reset();
    readPos = 0;
  }
}

int32_t CPeekableInStream::takeBuffered(void* buffer, int32_t count) {
  int32_t n = std::min(count, unread());
  if (n > 0) {
    // A null buffer means skipping: the bytes are passed over without a copy.
    if (buffer) std::memcpy(buffer, block->getData() + readPos, static_cast<size_t>(n));
    readPos += n;
  }
  releaseWhenDrained();
  return n;
}

int64_t CPeekableInStream::getPosition() {
  rewindPeek();
  int64_t p = source ? source->getPosition() : 0;
  // With the source at 20 and 8 bytes unread, the reader is at 12. A negative position from the
  // source is passed on unchanged.
  return p < 0 ? p : p - unread();
}

// Unlike getPosition this leaves the look-ahead running: after peeking 8 bytes from position 12 it
// gives 20.
int64_t CPeekableInStream::getPeekPosition() {
  int64_t p = source ? source->getPosition() : 0;
  return p < 0 ? p : p - unread();
}

int64_t CPeekableInStream::getSize() { return source ? source->getSize() : 0; }
bool CPeekableInStream::isClosed() { return source ? source->isClosed() : false; }

void CPeekableInStream::close() {
  // The kept bytes go too, so a later read cannot be served from them after the close.
  mark = -1;
  block.reset();
  readPos = 0;
  if (source) source->close();
}

P<IURI> CPeekableInStream::getURI() { return source ? source->getURI() : P<IURI>(); }

int32_t CPeekableInStream::readFully(void* buffer, int32_t count) {
  checkStreamCount(count, "CPeekableInStream::readFully");
  rewindPeek();
  int32_t n = takeBuffered(buffer, count);
  if (n < count) {
    if (!source) throw CEndOfStreamError();
    // The source fills in behind the n bytes that came from the block, and its own readFully
    // reports a shortage.
    source->readFully(static_cast<uint8_t*>(buffer) + n, count - n);
  }
  return count;
}

int32_t CPeekableInStream::read(void* buffer, int32_t count) {
  checkStreamCount(count, "CPeekableInStream::read");
  rewindPeek();
  int32_t n = takeBuffered(buffer, count);
  if (n < count && source) n += source->read(static_cast<uint8_t*>(buffer) + n, count - n);
  return n;
}

int32_t CPeekableInStream::readSome(void* buffer, int32_t count) {
  checkStreamCount(count, "CPeekableInStream::readSome");
  rewindPeek();
  int32_t n = takeBuffered(buffer, count);
  if (n < count && source) n += source->readSome(static_cast<uint8_t*>(buffer) + n, count - n);
  return n;
}

int32_t CPeekableInStream::skipFully(int32_t count) {
  checkStreamCount(count, "CPeekableInStream::skipFully");
  rewindPeek();
  int32_t n = takeBuffered(nullptr, count);
  if (n < count) {
    if (!source) throw CEndOfStreamError();
    source->skipFully(count - n);
  }
  return count;
}

int32_t CPeekableInStream::skip(int32_t count) {
  checkStreamCount(count, "CPeekableInStream::skip");
  rewindPeek();
  int32_t n = takeBuffered(nullptr, count);
  if (n < count && source) n += source->skip(count - n);
  return n;
}

int32_t CPeekableInStream::skipSome(int32_t count) {
  checkStreamCount(count, "CPeekableInStream::skipSome");
  rewindPeek();
  int32_t n = takeBuffered(nullptr, count);
  if (n < count && source) n += source->skipSome(count - n);
  return n;
}

bool CPeekableInStream::isEOF() {
  rewindPeek();
  // Peeked bytes still count as data even when the source has ended. The question also ends a
  // look-ahead, so the next peek starts again from the read position.
  return unread() == 0 && (!source || source->isEOF());
}

int32_t CPeekableInStream::peek(void* bytes, int32_t count) {
  if (count <= 0) return 0;
  if (!block) {
    // The pool is made on the first look-ahead: most streams never peek.
    if (!memoryManager) memoryManager = createMemoryManager();
    block = memoryManager->getBlock(count);
    // The size counts the bytes actually taken from the source, so it starts at 0 whatever was
    // requested.
    block->setSize(0);
    readPos = 0;
  }
  // Later peeks keep the first mark, so rewinding undoes them together. If 3 of 8 kept bytes were
  // read, a peek of 10 sets mark to 3, takes 5 from the block and asks the source for 5 more.
  if (mark < 0) mark = readPos;
  auto* out = static_cast<uint8_t*>(bytes);
  int32_t n = std::min(count, unread());
  std::memcpy(out, block->getData() + readPos, static_cast<size_t>(n));
  readPos += n;
  while (n < count && source) {
    int32_t got = source->read(out + n, count - n);
    // At the end of the source the peek is simply shorter than requested.
    if (got <= 0) break;
    block->append(out + n, got);
    n += got;
    readPos += got;
  }
  return n;
}

// Returns the match's offset from the read position, or -1 when it is absent or the search is
// cancelled. The whole pattern must lie within the first limit bytes, and none of them are
// consumed.
int64_t CPeekableInStream::find(const P<IMemoryBlock>& pattern, int32_t limit, ICancelQuery* cancel) {
  if (!pattern || pattern->getSize() == 0 || limit <= 0) return -1;
  // The search always looks from the read position, whatever was peeked.
  rewindPeek();
  if (!memoryManager) memoryManager = createMemoryManager();
  P<IMemoryBlock> window = memoryManager->getBlock(limit);
  int32_t have = peek(window->getData(), limit);
  rewindPeek();
  // This frees the block when the look-ahead found nothing at all; otherwise the bytes stay for
  // the next read.
  releaseWhenDrained();
  const uint8_t* data = window->getData();
  const uint8_t* wanted = pattern->getData();
  int32_t length = pattern->getSize();
  for (int32_t i = 0; i + length <= have; ++i) {
    if (cancel && cancel->isCancelled()) return -1;
    // The scan covers just the places where the whole pattern still fits: with 10 bytes and a
    // pattern of 3, starts 0 to 7, which is 8 bytes. For "ab" in "aab" the hit at 0 fails the
    // comparison and the next one gives 1.
    const void* hit = std::memchr(data + i, wanted[0], static_cast<size_t>(have - length - i + 1));
    if (!hit) return -1;
    i = static_cast<int32_t>(static_cast<const uint8_t*>(hit) - data);
    if (std::memcmp(data + i, wanted, static_cast<size_t>(length)) == 0) return i;
  }
  return -1;
}

// Unread bytes are lost, not given back: the next read continues where the source stands.
void CPeekableInStream::dropBuffer() {
  rewindPeek();
  block.reset();
  readPos = 0;
}

} // namespace veko

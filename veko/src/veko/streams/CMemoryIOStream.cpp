/*
 * Keeps a byte sequence in one growing memory block and moves a single position through it for
 * both reading and writing. Reads and skips stop at the block's size, writes overwrite or extend
 * it, and seeks are refused outside it, so these operations leave the position between 0 and the
 * size. One typed writer at a time may be registered as holding bytes not yet written. It is
 * unregistered before it is asked for them, because it delivers them through write, which would
 * otherwise ask it again.
 */
#include "veko/streams/CMemoryIOStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/StreamCount.h"
#include "veko/streams/StreamLock.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/IURI.h"

namespace veko {

// The position starts at 0 over a given block too, so the first write overwrites its content
// instead of appending.
CMemoryIOStream::CMemoryIOStream(IMemoryBlock* b, IURI* u)
    : lock(createMutex()), block(b ? P<IMemoryBlock>(b) : CMemoryBlock::create()), uri(u ? u->clone() : nullptr) {}

CMemoryIOStream::~CMemoryIOStream() = default;

P<CMemoryIOStream> CMemoryIOStream::create() { return makeP<CMemoryIOStream>(); }

P<CMemoryIOStream> CMemoryIOStream::create(IMemoryBlock* b, IURI* u) { return makeP<CMemoryIOStream>(b, u); }

P<CMemoryIOStream>& CMemoryIOStream::create(P<CMemoryIOStream>& out) {
  out = nullptr;
  out = makeP<CMemoryIOStream>();
  return out;
}

void CMemoryIOStream::checkOpen() const {
  if (closed) throw CStreamClosedError();
}

void CMemoryIOStream::clear() {
  // Bytes still held by a typed writer must arrive before the block is emptied, or they would turn
  // up later in the cleared stream.
  syncBuffered();
  CStreamLock guard(*lock);
  block->setSize(0);
  position = 0;
}

P<IMemoryBlock> CMemoryIOStream::getMemoryBlock() {
  syncBuffered();
  return block;
}

int64_t CMemoryIOStream::getPosition() {
  syncBuffered();
  CStreamLock guard(*lock);
  return position;
}

int64_t CMemoryIOStream::getSize() {
  syncBuffered();
  CStreamLock guard(*lock);
  return block->getSize();
}

bool CMemoryIOStream::isClosed() {
  CStreamLock guard(*lock);
  return closed;
}

void CMemoryIOStream::close() {
  // This has to come before closed is set: the typed writer's bytes come in through write, which
  // refuses a closed stream.
  syncBuffered();
  CStreamLock guard(*lock);
  closed = true;
}

P<IURI> CMemoryIOStream::getURI() { return uri; }

bool CMemoryIOStream::isEOF() {
  syncBuffered();
  CStreamLock guard(*lock);
  return position == block->getSize();
}

int32_t CMemoryIOStream::read(void* buffer, int32_t count) {
  syncBuffered();
  checkStreamCount(count, "CMemoryIOStream::read");
  CStreamLock guard(*lock);
  checkOpen();
  // With size 10 and position 8, a request for 5 gives 2; at the end it gives 0, which is no
  // error. The clamp needs the position to be no greater than the size, since its upper bound may
  // not be below 0.
  int64_t n = std::clamp<int64_t>(count, 0, block->getSize() - position);
  if (n > 0) std::memcpy(buffer, block->getData() + position, static_cast<size_t>(n));
  position += n;
  return static_cast<int32_t>(n);
}

int32_t CMemoryIOStream::readSome(void* buffer, int32_t count) { return read(buffer, count); }

int32_t CMemoryIOStream::readFully(void* buffer, int32_t count) {
  // A short read has already delivered its bytes and moved the position when this throws.
  if (read(buffer, count) != count) throw CEndOfStreamError();
  return count;
}

int32_t CMemoryIOStream::skip(int32_t count) {
  syncBuffered();
  checkStreamCount(count, "CMemoryIOStream::skip");
  CStreamLock guard(*lock);
  checkOpen();
  int64_t n = std::clamp<int64_t>(count, 0, block->getSize() - position);
  position += n;
  return static_cast<int32_t>(n);
}

int32_t CMemoryIOStream::skipSome(int32_t count) { return skip(count); }

int32_t CMemoryIOStream::skipFully(int32_t count) {
  if (skip(count) != count) throw CEndOfStreamError();
  return count;
}

void CMemoryIOStream::write(const void* buffer, int32_t count) {
  syncBuffered();
  checkStreamCount(count, "CMemoryIOStream::write");
  CStreamLock guard(*lock);
  checkOpen();
  if (count == 0) return;
  int64_t end = position + count;
  // A block holds at most 2 GiB - 1 bytes: refuse instead of wrapping.
  if (end > std::numeric_limits<int32_t>::max()) throw COutOfmemoryException();
  // Growth doubles the block whenever a write reaches its capacity.
  if (end >= block->getCapacity()) {
    // Doubling starts from the size in use, in 64 bits so that it cannot overflow before the cap
    // applies.
    int64_t doubled = std::min<int64_t>(int64_t{block->getSize()} * 2, std::numeric_limits<int32_t>::max());
    block->reserve(static_cast<int32_t>(doubled));
  }
  // Doubling alone may not be enough: from size 10, a write of 50 bytes at the end needs 60 where
  // doubling gives 20, and an empty block doubles to 0.
  block->reserve(static_cast<int32_t>(end));
  std::memmove(block->getData() + position, buffer, static_cast<size_t>(count));
  position = end;
  // Overwriting inside the content keeps the size: 3 bytes at position 4 of 10 move the position
  // to 7 and leave the size at 10.
  if (position > block->getSize()) block->setSize(static_cast<int32_t>(position));
}

int32_t CMemoryIOStream::writeSome(const void* buffer, int32_t count) {
  write(buffer, count);
  return count;
}

void CMemoryIOStream::flush() {
  syncBuffered();
  CStreamLock guard(*lock);
  checkOpen();
}

P<IStreamMarker> CMemoryIOStream::createMarker() {
  syncBuffered();
  CStreamLock guard(*lock);
  checkOpen();
  return makeP<CMarker>(position);
}

void CMemoryIOStream::resetToMarker(IStreamMarker* marker) {
  syncBuffered();
  CStreamLock guard(*lock);
  checkOpen();
  // The position goes through seek, which takes the lock again, so the mutex must be re-entrant. A
  // marker at 50 is refused with CInvalidArgError once the stream has been cleared.
  IMarker* own = checkedCastTo<IMarker>(marker);
  // A null marker is outside the contract: it leaves the position alone.
  if (own) seek(own->getPosition());
}

void CMemoryIOStream::seek(int64_t p) {
  syncBuffered();
  CStreamLock guard(*lock);
  checkOpen();
  // The size itself is a valid target: it is where a write appends and a read gives 0.
  if (p < 0 || p > block->getSize()) throw CInvalidArgError(String(), String());
  position = p;
}

// The offset is added, so it is normally negative: -10 in a stream of 100 bytes leads to 90.
void CMemoryIOStream::seekFromEnd(int64_t offset) { seek(getSize() + offset); }

void CMemoryIOStream::seekRelative(int64_t offset) { seek(getPosition() + offset); }

void CMemoryIOStream::attachBufferOwner(IStreamBufferOwner* owner) {
  // Another writer's bytes are taken in before the new one registers, which keeps them in the
  // order of writing.
  if (owner != bufferOwner) syncBuffered();
  bufferOwner = owner;
}

void CMemoryIOStream::detachBufferOwner(IStreamBufferOwner* owner) {
  // A writer that has already been replaced must not remove its successor's registration.
  if (owner == bufferOwner) bufferOwner = nullptr;
}

} // namespace veko

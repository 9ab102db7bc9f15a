/*
 * Queues written bytes as a row of blocks and hands them out in the order they came. Writing puts
 * a block at the back and raises available; the reading and skipping methods all end in take,
 * which works on the front block from readOffset on. They compare the count with available before
 * they call take, because take itself checks nothing.
 */
#include "veko/streams/CBufferedIOStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/StreamCount.h"
#include "veko/uri/IURI.h"

namespace veko {

CBufferedIOStream::CBufferedIOStream(IMemoryManager* mm)
    : memoryManager(mm ? P<IMemoryManager>(mm) : createMemoryManager()) {}

CBufferedIOStream::~CBufferedIOStream() = default;

P<CBufferedIOStream> createBufferedIOStream(IMemoryManager* mm) { return makeP<CBufferedIOStream>(mm); }

int64_t CBufferedIOStream::getPosition() { return 0; }
int64_t CBufferedIOStream::getSize() { return available; }
bool CBufferedIOStream::isClosed() { return !open; }
void CBufferedIOStream::close() { open = false; }
P<IURI> CBufferedIOStream::getURI() { return nullptr; }

// Mended: a closed stream still delivers what is queued before it reports
// its end, so a reader (or copyTo) that stops at isEOF loses nothing.
bool CBufferedIOStream::isEOF() { return !open && available == 0; }

// count must not exceed available, since an empty queue has no front block. With blocks of 5 and 3
// bytes and readOffset 2, taking 4 bytes uses the last 3 of the first block, drops it and takes 1
// from the second, leaving readOffset 1 and available 2.
void CBufferedIOStream::take(uint8_t* buffer, int32_t count) {
  while (count > 0) {
    IMemoryBlock& first = *blocks.front();
    int32_t t = std::min(first.getSize() - readOffset, count);
    if (buffer) {
      std::memcpy(buffer, first.getData() + readOffset, static_cast<size_t>(t));
      buffer += t;
    }
    readOffset += t;
    if (readOffset == first.getSize()) {
      blocks.pop_front();
      readOffset = 0;
    }
    count -= t;
    available -= t;
  }
}

int32_t CBufferedIOStream::readFully(void* buffer, int32_t count) {
  checkStreamCount(count, "CBufferedIOStream::readFully");
  if (count > available) throw CEndOfStreamError();
  take(static_cast<uint8_t*>(buffer), count);
  return count;
}

int32_t CBufferedIOStream::read(void* buffer, int32_t count) {
  checkStreamCount(count, "CBufferedIOStream::read");
  // An empty queue gives 0 here even while the stream is open, so 0 alone does not mean the end;
  // isEOF tells.
  int32_t k = std::min(count, available);
  return readFully(buffer, k);
}

int32_t CBufferedIOStream::readSome(void* buffer, int32_t count) { return read(buffer, count); }

int32_t CBufferedIOStream::skipFully(int32_t count) {
  checkStreamCount(count, "CBufferedIOStream::skipFully");
  if (count > available) throw CEndOfStreamError();
  take(nullptr, count);
  return count;
}

int32_t CBufferedIOStream::skip(int32_t count) {
  checkStreamCount(count, "CBufferedIOStream::skip");
  int32_t k = std::min(count, available);
  return skipFully(k);
}

int32_t CBufferedIOStream::skipSome(int32_t count) { return skip(count); }

void CBufferedIOStream::write(const void* buffer, int32_t count) {
  checkStreamCount(count, "CBufferedIOStream::write");
  if (count == 0) return;
  // The count of queued bytes is 32-bit: refuse what would wrap it.
  if (count > std::numeric_limits<int32_t>::max() - available) throw COutOfmemoryException();
  // The block is filled before it is queued and counted, so a failed allocation leaves the queue
  // as it was.
  P<IMemoryBlock> block = memoryManager->getBlock(count);
  std::memcpy(block->getData(), buffer, static_cast<size_t>(count));
  blocks.push_back(block);
  available += count;
}

int32_t CBufferedIOStream::writeSome(const void* buffer, int32_t count) {
  write(buffer, count);
  return count;
}

void CBufferedIOStream::flush() {}

void CBufferedIOStream::appendBlock(IMemoryBlock* block) {
  if (!block || block->getSize() <= 0) return;
  if (block->getSize() > std::numeric_limits<int32_t>::max() - available) throw COutOfmemoryException();
  // take asks the block for its size again; that must still be the size counted here, or available
  // drifts from the real content.
  blocks.push_back(P<IMemoryBlock>(block));
  available += block->getSize();
}

void CBufferedIOStream::clear() {
  blocks.clear();
  available = 0;
  // A leftover offset would skip the start of the next block queued.
  readOffset = 0;
}

} // namespace veko

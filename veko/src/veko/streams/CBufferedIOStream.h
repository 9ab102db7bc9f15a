#pragma once

#include <cstdint>
#include <deque>

#include "veko/base/CObject.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"

namespace veko {

class IMemoryBlock;
class IMemoryManager;

// An in-memory first-in, first-out byte queue: each write becomes one
// pooled block that is never moved or merged; reading walks the blocks and
// drops each one as soon as it is used up. No lock: a writer and a reader
// on different threads serialise their calls themselves. close only marks
// the stream: the queued bytes are still delivered, isEOF answers true once
// a closed stream's queue is empty, and writes go on working.
class CBufferedIOStream : public CObject, public virtual IInStream, public virtual IOutStream {
public:
  // With a null manager the stream makes a pool of its own.
  explicit CBufferedIOStream(IMemoryManager* memoryManager = nullptr);
  ~CBufferedIOStream() override;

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

  void write(const void* buffer, int32_t count) override;
  int32_t writeSome(const void* buffer, int32_t count) override;
  void flush() override;

  // Queues the caller's block itself (no copy); an empty block is ignored.
  // The caller must not change the block afterwards.
  virtual void appendBlock(IMemoryBlock* block);
  // Drops every queued block; the open state stays.
  virtual void clear();

protected:
  int32_t getAvailable() const { return available; }

private:
  // Takes count bytes off the front, copying them when buffer is given.
  void take(uint8_t* buffer, int32_t count);

  bool open = true;
  int32_t available = 0;
  int32_t readOffset = 0;
  std::deque<P<IMemoryBlock>> blocks;
  P<IMemoryManager> memoryManager;
};

// A new buffered stream over the manager (or a pool of its own).
P<CBufferedIOStream> createBufferedIOStream(IMemoryManager* memoryManager = nullptr);

} // namespace veko

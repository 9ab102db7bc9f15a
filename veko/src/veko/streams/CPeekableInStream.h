#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IPeekableInStream.h"

namespace veko {

class CStringInStream;
class IMemoryBlock;
class IMemoryManager;

// An input stream with look-ahead over another one. Bytes taken from the
// source for a peek wait in a block from the stream's own memory pool until
// they are read; the block goes back to the pool as soon as it holds no
// unread bytes. A null source reads as an empty stream.
class CPeekableInStream : public CObject, public virtual IInStream, public virtual IPeekableInStream {
public:
  explicit CPeekableInStream(IInStream* source);
  ~CPeekableInStream() override;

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

  int32_t peek(void* bytes, int32_t count) override;
  int64_t getPeekPosition() override;
  int64_t find(const P<IMemoryBlock>& pattern, int32_t limit, ICancelQuery* cancel) override;
  void rewindPeek() override;
  void dropBuffer() override;

private:
  int32_t unread() const;
  // Moves up to count buffered bytes out (buffer may be null for a skip)
  // and releases the block when nothing unread is left.
  int32_t takeBuffered(void* buffer, int32_t count);
  void releaseWhenDrained();

  P<IInStream> source;
  P<IMemoryManager> memoryManager;
  P<IMemoryBlock> block;
  // Read position inside the block's first getSize bytes.
  int32_t readPos = 0;
  // Where the pending look-ahead began; -1 when none is pending.
  int32_t mark = -1;
};

P<CPeekableInStream> createPeekableInStream(const P<CStringInStream>& source);
P<CPeekableInStream> createPeekableInStreamFromIn(const P<IInStream>& source);

} // namespace veko

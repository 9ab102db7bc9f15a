#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/streams/IStreamBufferHost.h"

namespace veko {

class IMemoryBlock;
class IMutex;

// The growable in-memory stream: the bytes live in one memory block (the
// stream's size is the block's size), read and written at one position.
// Every operation runs under the stream's own re-entrant mutex. After
// close, getPosition, getSize, isClosed, isEOF, getURI and clear still
// answer; every other operation throws CStreamClosedError. A typed stream
// over it may buffer: every operation but isClosed and getURI syncs that
// first.
class CMemoryIOStream : public CObject,
                        public virtual IStreamBufferHost,
                        public virtual ISeekableIOStream,
                        public virtual ISeekableInStream,
                        public virtual ISeekableOutStream,
                        public virtual ISeekableStream {
public:
  // The memory stream's own markers: a position and nothing else.
  class IMarker : public virtual IStreamMarker {
  public:
    virtual int64_t getPosition() = 0;
  };
  class CMarker : public CObject, public virtual IMarker {
  public:
    explicit CMarker(int64_t p) : position(p) {}
    void dispose() override {}
    int64_t getPosition() override { return position; }

  private:
    int64_t position;
  };

  // Over the given block (its bytes become the content), or over a new
  // empty block; keeps a copy of the URI when one is given.
  explicit CMemoryIOStream(IMemoryBlock* block = nullptr, IURI* uri = nullptr);
  ~CMemoryIOStream() override;

  static P<CMemoryIOStream> create();
  static P<CMemoryIOStream> create(IMemoryBlock* block, IURI* uri = nullptr);
  // The creator form: fills out with a new empty stream and returns it.
  static P<CMemoryIOStream>& create(P<CMemoryIOStream>& out);

  // Empties the stream (size and position 0) and keeps the capacity.
  void clear();
  // The block itself: its first getSize bytes are the content.
  P<IMemoryBlock> getMemoryBlock();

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

  P<IStreamMarker> createMarker() override;
  void resetToMarker(IStreamMarker* marker) override;
  void seek(int64_t position) override;
  void seekFromEnd(int64_t offset) override;
  void seekRelative(int64_t offset) override;

  void attachBufferOwner(IStreamBufferOwner* owner) override;
  void detachBufferOwner(IStreamBufferOwner* owner) override;

private:
  void checkOpen() const;
  void syncBuffered() {
    if (IStreamBufferOwner* owner = bufferOwner) {
      bufferOwner = nullptr;
      owner->syncBuffer();
    }
  }

  P<IMutex> lock;
  P<IMemoryBlock> block;
  P<IURI> uri;
  int64_t position = 0;
  bool closed = false;
  IStreamBufferOwner* bufferOwner = nullptr;
};

} // namespace veko

#pragma once

#include <cstddef>
#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/memory/IMemoryBlock.h"

namespace veko {

// What every memory block shares; the subclass decides where the memory
// comes from (setCapacity, assign, makeWritable). Operations reach the
// subclass only through virtual calls on the block itself.
class CMemoryBlockBase : public CObject, public virtual IMemoryBlock {
public:
  CMemoryBlockBase() = default;
  CMemoryBlockBase(const CMemoryBlockBase&) = delete;
  CMemoryBlockBase& operator=(const CMemoryBlockBase&) = delete;

  void reserve(int32_t capacity) override;
  int32_t getCapacity() const override { return capacity; }
  void setSize(int32_t size) override;
  int32_t getSize() const override { return size; }
  void fill(uint8_t value) override;
  uint8_t* getData() override { return data; }
  const uint8_t* getData() const override { return data; }
  int32_t compare(const IMemoryBlock& other) const override;
  bool startsWith(const IMemoryBlock& other) const override;
  void remove(int32_t offset, int32_t count) override;
  void append(const IMemoryBlock& other) override;
  void append(const void* bytes, int32_t count) override;

  // The largest size deserialize accepts from a stream that does not know
  // how much it still holds: 1 GiB.
  static constexpr int32_t MaxDeserializedSize = 1 << 30;

  void serialize(IDataOutStream* out) override;
  // The size read from the stream is checked before anything is allocated:
  // against what the stream still holds when it knows its size and
  // position (CEndOfStreamError, the block unchanged), else against
  // MaxDeserializedSize (CStreamError). A negative size is a CStreamError.
  // From a stream that does not know its size the block grows as the bytes
  // arrive, so a size that lies costs no more than the bytes sent.
  bool deserialize(IDataInStream* in) override;

protected:
  // Where bytes lie inside this block's buffer, or -1: an operation that
  // may reallocate re-reads its own bytes from the new buffer.
  std::ptrdiff_t offsetInBuffer(const void* bytes) const;

  uint8_t* data = nullptr;
  int32_t capacity = 0;
  int32_t size = 0;
};

// The two halves of a block's serialised form for readers that bound it
// themselves. readSerializedBlockSize reads and checks the size as
// deserialize does; readSerializedBlockBytes reads count bytes into block
// (its size then count), growing it step by step from a stream that does
// not know its size. An end of data throws as readFully does.
int32_t readSerializedBlockSize(IDataInStream& in);
void readSerializedBlockBytes(IMemoryBlock& block, IDataInStream& in, int32_t count);

// The plain heap block: owns its buffer, or borrows memory that another
// object keeps and holds that object alive until it first reallocates.
class CMemoryBlock : public CMemoryBlockBase {
public:
  // An owned block of size bytes, copied from initialData when given.
  explicit CMemoryBlock(int32_t size = 0, const void* initialData = nullptr);
  // A borrowed block over memory of owner (may be null).
  CMemoryBlock(int32_t size, void* memory, IBase* owner);
  ~CMemoryBlock() override;

  // A new owned block of size uninitialised bytes.
  static P<IMemoryBlock> create(int32_t size);
  static P<IMemoryBlock> create();

  void setCapacity(int32_t capacity) override;
  void assign(const void* bytes, int32_t count) override;
  void makeWritable() override;

  bool isBorrowed() const { return !ownsData; }

private:
  void releaseOwner();

  IBase* owner = nullptr;
  bool ownsData = true;
};

} // namespace veko

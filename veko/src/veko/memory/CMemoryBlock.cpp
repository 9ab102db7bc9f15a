/*
 * Implements a resizable byte buffer and its form in a stream, a 32-bit size followed by the
 * bytes. The shared operations change the size through setSize, which asks the subclass for a
 * larger buffer through setCapacity when the room is too small. Any such call may replace data, so
 * pointers into the block have to be worked out again afterwards. The heap block adds borrowed
 * memory, which it swaps for a buffer of its own on the first setCapacity.
 */
#include "veko/memory/CMemoryBlock.h"

#include <algorithm>
#include <cstring>

#include "veko/errors/CException.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"
#include "veko/text/Localize.h"

namespace veko {

// ---- CMemoryBlockBase ----

void CMemoryBlockBase::reserve(int32_t n) {
  if (getCapacity() < n) setCapacity(n);
}

void CMemoryBlockBase::setSize(int32_t n) {
  // A smaller size keeps the buffer and its capacity. Bytes gained by a larger size are not
  // initialised here.
  n = std::max(n, 0);
  reserve(n);
  size = n;
}

void CMemoryBlockBase::fill(uint8_t value) {
  makeWritable();
  if (size > 0) std::memset(data, value, static_cast<size_t>(size));
}

int32_t CMemoryBlockBase::compare(const IMemoryBlock& other) const {
  int32_t otherSize = other.getSize();
  // Size decides before content: 3 bytes against 5 give -2 whatever they hold. Only blocks of
  // equal size are compared byte by byte.
  if (size != otherSize) return size - otherSize;
  if (size == 0) return 0;
  int r = std::memcmp(data, other.getData(), static_cast<size_t>(size));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool CMemoryBlockBase::startsWith(const IMemoryBlock& other) const {
  int32_t otherSize = other.getSize();
  if (otherSize > getSize()) return false;
  if (otherSize <= 0) return true;
  return std::memcmp(data, other.getData(), static_cast<size_t>(otherSize)) == 0;
}

void CMemoryBlockBase::remove(int32_t offset, int32_t count) {
  // Callers keep the range inside the size; clamping keeps a stray range
  // from moving bytes outside the buffer.
  offset = std::clamp(offset, 0, size);
  // With size 10, offset 8 and count 5 the count becomes 2, so the sum offset + count stays within
  // the size.
  count = std::clamp(count, 0, size - offset);
  makeWritable();
  // For size 10, offset 2 and count 3 the tail is 5: bytes 5 to 9 move down to 2 to 6, and the
  // size becomes 7.
  int32_t tail = size - offset - count;
  if (count > 0 && tail > 0) std::memmove(data + offset, data + offset + count, static_cast<size_t>(tail));
  setSize(size - count);
}

void CMemoryBlockBase::append(const IMemoryBlock& other) {
  append(other.getData(), other.getSize());
}

void CMemoryBlockBase::append(const void* bytes, int32_t count) {
  if (count <= 0) return;
  // Worked out before setSize, which may free the buffer that bytes points into.
  std::ptrdiff_t own = offsetInBuffer(bytes);
  int32_t oldSize = size;
  setSize(oldSize + count);
  // Appending the block's own bytes: setSize may have moved them.
  const uint8_t* from = own >= 0 ? data + own : static_cast<const uint8_t*>(bytes);
  std::memmove(data + oldSize, from, static_cast<size_t>(count));
}

std::ptrdiff_t CMemoryBlockBase::offsetInBuffer(const void* bytes) const {
  // Compared as integers, since ordering pointers into unrelated buffers is not defined by the
  // language. The range is the whole capacity, not just the size.
  auto p = reinterpret_cast<uintptr_t>(bytes);
  auto begin = reinterpret_cast<uintptr_t>(data);
  if (!data || p < begin || p >= begin + static_cast<uintptr_t>(capacity)) return -1;
  return static_cast<std::ptrdiff_t>(p - begin);
}

void CMemoryBlockBase::serialize(IDataOutStream* out) {
  int32_t n = getSize();
  out->writeInt32(n);
  if (n > 0) out->write(getData(), n);
}

bool CMemoryBlockBase::deserialize(IDataInStream* in) {
  int32_t n = readSerializedBlockSize(*in);
  readSerializedBlockBytes(*this, *in, n);
  return true;
}

int32_t readSerializedBlockSize(IDataInStream& in) {
  int32_t n = in.readInt32();
  // Damaged or hostile data must not make us allocate up to 2 GiB for bytes
  // that never come.
  int64_t streamSize = in.getSize();
  int64_t position = in.getPosition();
  // A position past the end counts as not knowing, so the subtraction further down cannot go
  // negative.
  bool knowsRest = streamSize >= 0 && position >= 0 && position <= streamSize;
  bool tooLarge = knowsRest ? false : n > CMemoryBlockBase::MaxDeserializedSize;
  if (n < 0 || tooLarge) {
    throw CStreamError(localize("veko.CMemoryBlockBase.InvalidSize", "Invalid size of a memory block in the data stream."),
                       in.getURI().get());
  }
  // At position 40 of a 100-byte stream a size of 60 passes and 61 throws.
  if (knowsRest && n > streamSize - position) throw CEndOfStreamError(in.getURI().get());
  return n;
}

void readSerializedBlockBytes(IMemoryBlock& block, IDataInStream& in, int32_t count) {
  // Bytes of a stream of known size were checked to be there; from any
  // other the block doubles at most as each step of bytes arrives. A block
  // that already holds the room is read in one: nothing is allocated.
  constexpr int32_t FirstStep = 65536;
  if (count <= FirstStep || in.getSize() >= 0 || count <= block.getCapacity()) {
    block.setSize(count);
    if (count > 0) in.readFully(block.getData(), count);
    return;
  }
  // Emptied first, so that growing does not copy old content along.
  block.setSize(0);
  int32_t done = 0;
  while (done < count) {
    // A count of 200000 arrives in steps of 65536, 65536 and 68928. If readFully throws, the block
    // keeps the size reached by the current step.
    int32_t step = std::min(count - done, std::max(FirstStep, done));
    block.setSize(done + step);
    in.readFully(block.getData() + done, step);
    done += step;
  }
}

// ---- CMemoryBlock ----

CMemoryBlock::CMemoryBlock(int32_t n, const void* initialData) {
  if (n > 0) {
    // Inside this constructor the virtual call reaches CMemoryBlock's own setCapacity.
    setSize(n);
    if (initialData) std::memcpy(data, initialData, static_cast<size_t>(n));
  }
}

CMemoryBlock::CMemoryBlock(int32_t n, void* memory, IBase* ownerObject) : owner(ownerObject), ownsData(false) {
  data = static_cast<uint8_t*>(memory);
  capacity = std::max(n, 0);
  // Size and capacity start equal, so the first growth moves the block to a buffer of its own.
  size = capacity;
  if (owner) owner->addRef();
}

CMemoryBlock::~CMemoryBlock() {
  if (ownsData) delete[] data;
  releaseOwner();
}

P<IMemoryBlock> CMemoryBlock::create(int32_t n) {
  return P<IMemoryBlock>(new CMemoryBlock(n), adoptRef);
}

P<IMemoryBlock> CMemoryBlock::create() {
  return P<IMemoryBlock>(new CMemoryBlock(), adoptRef);
}

void CMemoryBlock::setCapacity(int32_t n) {
  n = std::max(n, 0);
  // Allocate first: an out-of-memory failure leaves the block as it was.
  uint8_t* fresh = n > 0 ? new uint8_t[static_cast<size_t>(n)] : nullptr;
  // Lowered before the copy, so that no more than n bytes go into the new buffer.
  if (n < size) size = n;
  if (size > 0) std::memcpy(fresh, data, static_cast<size_t>(size));
  if (ownsData) delete[] data;
  data = fresh;
  capacity = n;
  ownsData = true;
  // Only now may the owner go: the copy above still read from its memory.
  releaseOwner();
}

void CMemoryBlock::assign(const void* bytes, int32_t count) {
  count = std::max(count, 0);
  std::ptrdiff_t own = offsetInBuffer(bytes);
  // When bytes lie in this block, shrinking does no harm: assigning bytes 6 to 9 of 10 sets the
  // size to 4, but the buffer stays and the move still finds them.
  setSize(count);
  const uint8_t* from = own >= 0 ? data + own : static_cast<const uint8_t*>(bytes);
  if (count > 0) std::memmove(data, from, static_cast<size_t>(count));
}

void CMemoryBlock::makeWritable() {
  // Asking for the present capacity still allocates, which is what turns borrowed memory into a
  // private copy.
  if (!ownsData) setCapacity(capacity);
}

void CMemoryBlock::releaseOwner() {
  // The field is cleared before the release, so code run by the owner's destruction cannot release
  // it a second time through this block.
  IBase* o = owner;
  owner = nullptr;
  if (o) o->release();
}

} // namespace veko

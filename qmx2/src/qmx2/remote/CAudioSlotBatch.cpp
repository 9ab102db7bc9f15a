/*
 * Moves a run of chunks from the slave to the program, either as a serialized reply or straight
 * from the ring's queue. The writing side gathers entries and serialize() sends them; on the
 * reading side deserialize() and takeQueued() both build a CAudioChunkBatch, which getChunks()
 * then hands out. Both readers pass slots through lendChecked(), so a slot becomes a block only
 * after its range and the running total are checked.
 */
#include "qmx2/remote/CAudioSlotBatch.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/chunks/CAudioChunkRemote.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::common {

namespace {

[[noreturn]] void refuseSlotBatch(const char* why) {
  throw veko::CRemoteException(veko::String::fromLatin1("CAudioSlotBatch: ") + veko::String::fromLatin1(why),
                               veko::String());
}

} // namespace

// A request for 1000 chunks becomes 256 and a negative one 0. The upper bound also keeps
// takePublished() within the fixed array in takeQueued().
CAudioSlotBatch::CAudioSlotBatch(CAudioRingSlots* r, int32_t most, veko::IMemoryManager* mm)
    : ring(r), maxChunks(std::clamp(most, 0, MaxChunks)), memoryManager(mm) {}

void CAudioSlotBatch::addSlot(double timestamp, int32_t offset, int32_t size) {
  entries.push_back({timestamp, offset, size, nullptr});
}

void CAudioSlotBatch::addInline(audio::IAudioChunk* chunk) {
  entries.push_back({chunk->getTimestamp(), Inline, chunk->getSize(), chunk});
}

// Callers refuse negative sizes first. The sums are 64 bits wide, so offset plus size cannot wrap.
// In a ring of 1000 bytes, two slots of 600 at offset 0 each fit alone, but the second raises
// slotBytes to 1200 and is refused.
veko::P<veko::IMemoryBlock> CAudioSlotBatch::lendChecked(int32_t offset, int32_t size, int64_t& slotBytes) {
  const int64_t ringBytes = ring ? ring->getSize() : 0;
  slotBytes += size;
  if (!ring || offset < 0 || int64_t{offset} + size > ringBytes || slotBytes > ringBytes)
    refuseSlotBatch("slot outside the ring");
  return ring->lend(offset, size);
}

bool CAudioSlotBatch::takeQueued(int64_t spinUs) {
  if (!ring) return false;
  CSharedAudioRing* shared = ring->getRing();
  CSharedAudioRing::SSlot slots[MaxChunks];
  int32_t count = shared->takePublished(slots, maxChunks);
  if (count == 0 && spinUs > 0) {
    // While the queue is open the slave fills the next slot within
    // microseconds; a call, or sleeping, costs more.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinUs);
    while (count == 0 && shared->isQueueOpen() && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
      count = shared->takePublished(slots, maxChunks);
    }
  }
  if (count < 0) refuseSlotBatch("queue holding more slots than it can");
  if (count == 0) {
    // With no slot taken, the end may still be known: it then comes as an empty batch with the end
    // flag set. On false, chunks stays as it was, so getChunks() belongs after a true result only.
    if (!shared->endsAtTaken()) return false;
    chunks = veko::makeP<CAudioChunkBatch>(memoryManager.get());
    chunks->setEnd(true);
    return true;
  }
  if (!memoryManager) memoryManager = veko::createMemoryManager();
  veko::P<CAudioChunkBatch> received = veko::makeP<CAudioChunkBatch>(memoryManager.get());
  int64_t slotBytes = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (slots[i].size < 0) refuseSlotBatch("negative chunk size");
    veko::P<veko::IMemoryBlock> block = lendChecked(slots[i].offset, slots[i].size, slotBytes);
    received->add(audio::createAudioChunk(slots[i].timestamp, block.get()).get());
  }
  // Set only after the whole loop has passed; a refusal midway leaves the partly filled batch to
  // go with its blocks.
  chunks = received;
  return true;
}

void CAudioSlotBatch::serialize(veko::IDataOutStream* out) {
  out->writeInt32(static_cast<int32_t>(entries.size()));
  out->writeBool(end);
  for (const SEntry& e : entries) {
    out->writeDouble(e.timestamp);
    out->writeInt32(e.offset);
    out->writeInt32(e.size);
    // The reader makes the same test on size, so an empty inline chunk has no bytes on either
    // side.
    if (e.offset == Inline && e.size > 0) out->write(e.chunk->getData(), e.size);
  }
}

bool CAudioSlotBatch::deserialize(veko::IDataInStream* in) {
  chunks = nullptr;
  int32_t count = in->readInt32();
  if (count < 0 || count > maxChunks) refuseSlotBatch("chunk count out of range");
  bool atEnd = in->readBool();
  if (!memoryManager) memoryManager = veko::createMemoryManager();
  veko::P<CAudioChunkBatch> received = veko::makeP<CAudioChunkBatch>(memoryManager.get());
  // Honest slots of one reply never overlap, so they never add up to more
  // than the ring.
  int64_t slotBytes = 0;
  int64_t inlineBytes = 0;
  for (int32_t i = 0; i < count; ++i) {
    double timestamp = in->readDouble();
    int32_t offset = in->readInt32();
    int32_t size = in->readInt32();
    if (size < 0) refuseSlotBatch("negative chunk size");
    veko::P<veko::IMemoryBlock> block;
    if (offset == Inline) {
      inlineBytes += size;
      // Both limits are tested before getBlock(), so a size from the stream cannot ask for more
      // memory than they allow. Inline bytes have their own total, as they take no ring room.
      if (size > audio::CAudioChunkRemote::MaxReceivedBytes || inlineBytes > CAudioChunkBatch::MaxReceivedBytes)
        refuseSlotBatch("too many bytes");
      block = memoryManager->getBlock(size);
      if (size > 0) in->readFully(block->getData(), size);
    } else {
      block = lendChecked(offset, size, slotBytes);
    }
    received->add(audio::createAudioChunk(timestamp, block.get()).get());
  }
  received->setEnd(atEnd);
  chunks = received;
  return true;
}

} // namespace qmx2::common

#pragma once

#include <cstdint>
#include <vector>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/remote/CAudioChunkBatch.h"
#include "qmx2/remote/CAudioRingSlots.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/ISerializable.h"

namespace qmx2::common {

// One reply of "getNextAudioSlots": chunks whose bytes the slave put into
// the shared ring. On a stream: the count, the end flag, then per chunk its
// start time, its offset in the ring (-1: the bytes follow inline, for a
// chunk too large for the ring or while the ring is full) and its byte
// count. The slave writes entries; the program reads them into chunks over
// blocks lent from the ring (no copy), whose slots it gives back when the
// chunks go.
class CAudioSlotBatch : public veko::CObject, public virtual veko::ISerializable {
public:
  static constexpr int32_t MaxChunks = 256;
  static constexpr int32_t Inline = -1;

  // The writing side.
  CAudioSlotBatch() = default;
  // The reading side: entries are checked against this ring (may be null:
  // no slot is taken) and count.
  CAudioSlotBatch(CAudioRingSlots* ring, int32_t maxChunks, veko::IMemoryManager* memoryManager);

  void addSlot(double timestamp, int32_t offset, int32_t size);
  void addInline(audio::IAudioChunk* chunk);
  void setEnd(bool value) { end = value; }
  int32_t getCount() const { return static_cast<int32_t>(entries.size()); }

  // What was read: the chunks and the end flag.
  veko::P<CAudioChunkBatch> getChunks() const { return chunks; }

  // The reading side: the chunks the slave put into the ring's queue, if
  // any (spinning up to spinUs for one while the queue is open), or the
  // end when the slave put it right after them. Checked like a reply:
  // CRemoteException, nothing kept.
  bool takeQueued(int64_t spinUs);

  void serialize(veko::IDataOutStream* out) override;
  // CRemoteException, nothing kept, for more chunks than asked for, a
  // negative size, a slot outside the ring, slots adding up to more than
  // the ring, or more inline bytes than a batch may carry.
  bool deserialize(veko::IDataInStream* in) override;

private:
  // A block over the slot once it is checked against the ring and the
  // bytes of the slots before it (slotBytes).
  veko::P<veko::IMemoryBlock> lendChecked(int32_t offset, int32_t size, int64_t& slotBytes);

  struct SEntry {
    double timestamp;
    int32_t offset;
    int32_t size;
    veko::P<audio::IAudioChunk> chunk;
  };

  std::vector<SEntry> entries;
  bool end = false;
  veko::P<CAudioRingSlots> ring;
  int32_t maxChunks = 0;
  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<CAudioChunkBatch> chunks;
};

} // namespace qmx2::common

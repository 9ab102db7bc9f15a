#pragma once

#include <cstdint>
#include <deque>

#include "qmx2/remote/CSharedAudioRing.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/sync/IMutex.h"

namespace qmx2::common {

// The program's side of the shared ring: chunks read from it are blocks
// lent over their slot, with no copy. A slot is given back when the last
// block over it goes (or first reallocates), on any thread; the ring's
// header tells the slave at once how many came back in the order they
// were lent, and it fills only those again. The mapping stays while any
// block over it lives, after the source and its slave are gone.
class CAudioRingSlots : public veko::CObject {
public:
  explicit CAudioRingSlots(CSharedAudioRing* ring);

  int32_t getSize() const { return ring->getSize(); }
  CSharedAudioRing* getRing() const { return ring.get(); }
  // A block over the slot; the caller has checked it lies in the ring.
  veko::P<veko::IMemoryBlock> lend(int32_t offset, int32_t size);
  // Slots lent and not yet counted as given back.
  int32_t getLentCount();

private:
  class CLease;
  void giveBack(uint64_t sequence);

  veko::P<CSharedAudioRing> ring;
  veko::P<veko::IMutex> lock;
  // Per slot lent since firstSequence: whether it came back.
  std::deque<bool> lent;
  uint64_t firstSequence = 0;
};

} // namespace qmx2::common

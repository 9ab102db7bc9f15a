/*
 * Numbers every slot as it is lent and turns returns that come in any order into a count that
 * starts at the oldest. lend() appends a flag and ties a lease to the block; the lease's end sets
 * that flag through giveBack().
 */
#include "qmx2/remote/CAudioRingSlots.h"

#include "veko/memory/CMemoryBlock.h"

namespace qmx2::common {

// Held by the block over a slot; its end gives the slot back.
class CAudioRingSlots::CLease : public veko::CObject {
public:
  CLease(CAudioRingSlots* s, uint64_t n) : slots(s), sequence(n) {}
  ~CLease() override { slots->giveBack(sequence); }

private:
  veko::P<CAudioRingSlots> slots;
  uint64_t sequence;
};

CAudioRingSlots::CAudioRingSlots(CSharedAudioRing* r) : ring(r), lock(veko::createMutex()) {}

veko::P<veko::IMemoryBlock> CAudioRingSlots::lend(int32_t offset, int32_t size) {
  uint64_t sequence;
  {
    veko::CMutexLock guard(lock);
    sequence = firstSequence + lent.size();
    lent.push_back(false);
  }
  veko::P<CLease> lease = veko::makeP<CLease>(this, sequence);
  return veko::makeP<veko::CMemoryBlock>(size, ring->getData() + offset, lease.get());
}

void CAudioRingSlots::giveBack(uint64_t sequence) {
  veko::CMutexLock guard(lock);
  if (sequence < firstSequence || sequence - firstSequence >= lent.size()) return;
  lent[sequence - firstSequence] = true;
  uint32_t returned = 0;
  // With 5, 6 and 7 lent, a return of 6 only sets its flag. Once 5 is back, both leave,
  // firstSequence becomes 7 and 2 is announced.
  while (!lent.empty() && lent.front()) {
    lent.pop_front();
    ++firstSequence;
    ++returned;
  }
  ring->announceReturned(returned);
}

int32_t CAudioRingSlots::getLentCount() {
  veko::CMutexLock guard(lock);
  return static_cast<int32_t>(lent.size());
}

} // namespace qmx2::common

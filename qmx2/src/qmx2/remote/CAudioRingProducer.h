#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/remote/CAudioSlotBatch.h"
#include "qmx2/remote/CKeptThreads.h"
#include "qmx2/remote/CSharedAudioRing.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"

namespace qmx2::common {

// The slave's read-ahead into the shared ring: a thread of its own takes
// chunks from the source and copies their bytes into free room of the ring
// while the program is busy with the chunks it has, so decoding and
// consuming overlap. Chunks too large for half the ring, and a chunk made
// while the program holds the whole ring and waits, are kept and sent
// inline. Every call into the source is made under the source lock that
// the serving side holds for its own calls. The ring's header counts the
// slots the program gave back, oldest first; only their room is filled
// again. A thread that waits for room waits until a quarter of the ring is
// back (the header tells the program when to wake it), and a taker spins a
// moment before it sleeps: on either side a wake-up costs more than a
// chunk. drop() forgets everything made ahead; the thread then rests until
// the next take().
//
// While the thread asks the source for a chunk, blocks the plug-in gets from
// the context's memory manager (CRingMemoryManager) are carved from free
// ring room: a chunk whose bytes already lie there crosses with no copy.
// Such room has two owners, the slave's block and the program's chunk, and
// is free again only when both let go; room is reused oldest first.
//
// While the program's last take left nothing waiting (no inline chunk, no
// end or failure), slots go into the ring's queue, which the program reads
// with no call; the queue is closed otherwise, and the program asks. A
// take that finds slots in the queue the program has not taken answers
// empty, so the order of chunks holds on both paths.
class CAudioRingProducer : public veko::CObject {
public:
  // waitingCalls (may be null, else it outlives the thread, which stop()
  // ends) counts the serving side's calls waiting for the source lock: the
  // thread lets them in before it asks for its next chunk.
  CAudioRingProducer(IAudioSource* audio, const veko::P<veko::IMutex>& sourceLock, CSharedAudioRing* ring,
                     const std::atomic<int32_t>* waitingCalls = nullptr);
  ~CAudioRingProducer() override;

  // The next chunks made ahead, at least one unless the source ended or
  // failed (a failure made before any chunk is thrown once). Once one is
  // there it waits a moment (at most GatherMs) for half a reply's worth,
  // so a fast source crosses in few round trips. A reply holds at most
  // half the ring, so the thread keeps room while the program works.
  veko::P<CAudioSlotBatch> take(int32_t maxChunks);
  // With the source lock held: forgets what was made ahead.
  void drop();
  // With the source lock held: the next chunk made ahead as a chunk of its
  // own, or null when none is (the source is then asked directly).
  veko::P<audio::IAudioChunk> takeOne();
  // With the source lock held: chunks are made ahead or on their way; the
  // source's end after them is known.
  bool holdsAhead();
  bool isEnd();
  void stop();

  static constexpr int64_t GatherMs = 2;
  // How long a taker spins for a change before it sleeps.
  static constexpr int64_t SpinUs = 100;
  // How long the thread looks for returns before it sleeps for room.
  static constexpr int64_t RoomSpinUs = 20;
  // Chunks made ahead after the first take since a rest, before the next.
  static constexpr int32_t FirstAhead = 4;

  // On the thread asking the source: a block of size bytes in free ring
  // room, or null (no room, too large, or not asked from the read-ahead).
  static veko::P<veko::IMemoryBlock> carveForCurrentThread(int32_t size);

private:
  class CLedger;
  class CCarvedBlock;
  struct SEntry {
    double timestamp;
    int32_t offset;
    int32_t size;
    // The ring position of its room (Inline: none).
    int64_t region;
    veko::P<audio::IAudioChunk> chunk;
  };
  // Ring room in use, in ring order: held while the slave's block over it
  // lives or while it is made ahead or lent to the program (once per time).
  struct SRegion {
    int64_t start;
    int64_t end;
    bool slaveHeld;
    int32_t hostHolds;
  };
  enum class ERoom { Found, Inline, Abort };

  void run();
  bool produceOne();
  // Takes the source lock once no call of the serving side waits for it.
  void lockSourceAfterCalls();
  // Under the state lock: waits until ready() holds, the signal unlocked.
  template <class F>
  void waitFor(veko::ISignal& signal, F&& ready);
  // Under the state lock: waits for room of size bytes (start set when
  // Found); Inline when the program holds the ring and waits for a chunk.
  ERoom waitForRoom(int32_t size, uint64_t madeIn, int64_t& start);
  // Under the state lock: room for a chunk like the last one is free
  // without a look at what came back.
  bool roomForLast() const;
  // Under the state lock: size bytes at start leave room the program or
  // the slave still holds untouched.
  bool fitsAt(int64_t start, int32_t size) const;
  // Under the state lock: where size bytes would start at head.
  int64_t placeAtHead(int32_t size) const;
  veko::P<veko::IMemoryBlock> carve(int32_t size);
  // Under the state lock: the region starting at start, or null.
  SRegion* regionAt(int64_t start);
  // Under the state lock: the chunk's bytes are those of a carved block
  // still held in the slave: its region's start, else -1.
  int64_t carvedRegionOf(audio::IAudioChunk* chunk);
  // Under the state lock: after an ask, stops carving when the source kept
  // a carved block that is not the chunk's.
  void keepCarvingUnlessHeld(int64_t chunkRegion);
  // Under the state lock: one owner lets go of the region.
  void unholdHost(int64_t start);
  // Under the state lock: frees leading (and trailing) regions no one holds.
  void compact();
  // Under the state lock: takes in what the program and the slave's blocks
  // gave back meanwhile.
  void absorbReturns();
  // Under the state lock: only what the slave's blocks gave back.
  void takeInGoneBlocks();
  void markGone();
  // Under the state lock: slots of the queue the program took are lent.
  void syncTaken();
  // Under the state lock: takes the queue's slots the program has not
  // taken back, to the front of made (keep) or dropped.
  void unpublish(bool keep);
  // Under the state lock: opens the queue while chunks may go through it.
  void updateQueue();
  // Wakes the thread wherever it waits.
  void wakeThread();
  // Under the state lock: tells a taker something changed (woken only
  // when it sleeps).
  void notifyTaker();
  // Under the state lock: the taker waits a while for a change, unlocked.
  void restTaker(int64_t timeoutMs);

  veko::P<IAudioSource> audio;
  veko::P<veko::IMutex> sourceLock;
  const std::atomic<int32_t>* waitingCalls;
  veko::P<CSharedAudioRing> ring;
  veko::P<CLedger> ledger;
  std::mutex state;
  // Set for the thread (asked, room, stop) and for takers (made, end).
  veko::P<veko::ISignal> wakeProducer;
  veko::P<veko::ISignal> wakeTaker;
  // On a kept thread: a slave starts none for each source.
  veko::P<CKeptThreads::CRun> thread;
  std::deque<SEntry> made;
  // Published in the ring's queue and not yet seen taken, oldest first.
  std::deque<SEntry> queued;
  uint32_t seenTaken = 0;
  std::deque<SRegion> regions;
  // Regions lent to the program, in the order lent: it gives them back so.
  std::deque<int64_t> lent;
  // Regions carved during the current ask of the source.
  std::vector<int64_t> carvedInAsk;
  // Slave blocks gone, taken from the ledger (kept for its room).
  std::vector<int64_t> gone;
  veko::P<veko::CException> failure;
  // Ring positions, counted on for ever: in use up to head, free again up
  // to released.
  int64_t head = 0;
  int64_t released = 0;
  int32_t lastSize = 0;
  uint64_t generation = 0;
  uint32_t seenReturned = 0;
  // The returned total the thread waits for while it waits for room.
  uint32_t wakeAt = 0;
  // Chunks the taker waits for (0: none waits); it is woken only then.
  size_t takerWants = 0;
  // Chunks the thread may still make before the next take (-1: no bound).
  int32_t ahead = -1;
  std::atomic<uint64_t> takerTick{0};
  bool takerAsleep = false;
  bool carving = true;
  bool active = false;
  bool making = false;
  bool waitingForRoom = false;
  bool end = false;
  bool stopping = false;
};

} // namespace qmx2::common

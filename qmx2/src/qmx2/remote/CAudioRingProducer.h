#pragma once

#include <cstdint>
#include <deque>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/remote/CAudioSlotBatch.h"
#include "qmx2/remote/CSharedAudioRing.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace qmx2::common {

// The slave's read-ahead into the shared ring: a thread of its own takes
// chunks from the source and copies their bytes into free room of the ring
// while the program is busy with the chunks it has, so decoding and
// consuming overlap. Chunks too large for half the ring, and a chunk made
// while the program holds the whole ring and waits, are kept and sent
// inline. Every call into the source is made under the source lock that
// the serving side holds for its own calls. The ring's header counts the
// slots the program gave back, oldest first; only their room is filled
// again, as soon as they are back. drop() forgets everything made ahead; the thread then rests until
// the next take().
class CAudioRingProducer : public veko::CObject {
public:
  CAudioRingProducer(IAudioSource* audio, const veko::P<veko::IMutex>& sourceLock, CSharedAudioRing* ring);
  ~CAudioRingProducer() override;

  // The next chunks made ahead, at least one unless the source ended or
  // failed (a failure made before any chunk is thrown once). Once one is
  // there it waits a moment (at most GatherMs) for half a reply's worth,
  // so a fast source crosses in few round trips. A reply holds at most a
  // quarter of the ring, so the thread keeps room while the program works.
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

private:
  struct SEntry {
    double timestamp;
    int32_t offset;
    int32_t size;
    int64_t endPosition;
    veko::P<audio::IAudioChunk> chunk;
  };

  void run();
  bool produceOne();
  // Under the state lock: waits until ready() holds, the signal unlocked.
  template <class F>
  void waitFor(veko::ISignal& signal, F&& ready);
  // Under the state lock: frees the oldest slots handed out.
  void giveBack(int32_t slots);
  // Under the state lock: frees what the program gave back meanwhile.
  void absorbReturns();
  // Wakes the thread wherever it waits.
  void wakeThread();

  veko::P<IAudioSource> audio;
  veko::P<veko::IMutex> sourceLock;
  veko::P<CSharedAudioRing> ring;
  veko::P<veko::IMutex> stateLock;
  // Set for the thread (asked, room, stop) and for takers (made, end).
  veko::P<veko::ISignal> wakeProducer;
  veko::P<veko::ISignal> wakeTaker;
  veko::P<veko::IThread> thread;
  std::deque<SEntry> made;
  // Slots handed out, oldest first: their end and whether they are free.
  struct SHandedOut {
    int64_t endPosition;
    bool free;
  };
  std::deque<SHandedOut> handedOut;
  veko::P<veko::CException> failure;
  // Ring positions, counted on for ever: made up to head, handed out up to
  // delivered, free again up to released.
  int64_t head = 0;
  int64_t delivered = 0;
  int64_t released = 0;
  uint64_t generation = 0;
  uint32_t seenReturned = 0;
  // Chunks the taker waits for (0: none waits); it is woken only then.
  size_t takerWants = 0;
  bool active = false;
  bool making = false;
  bool waitingForRoom = false;
  bool end = false;
  bool stopping = false;
};

} // namespace qmx2::common

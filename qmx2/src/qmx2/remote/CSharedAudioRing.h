#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace qmx2::common {

// The memory a boxed source and its slave share for sample bytes: a POSIX
// shared-memory object of the user only (mode 0600) under a random name.
// The program creates it and names it to the slave, which attaches; the
// name goes as soon as the slave has attached, so nobody else finds it.
// Only bytes cross it: every offset and size comes over the pipe and is
// checked against getSize() by the reader. A header before the bytes
// carries the slots the program gave back, so the slave can fill them
// again without waiting for the next call, and a queue of the slots the
// slave filled ahead, so the program takes them without a call while the
// slave keeps the queue open. What the program reads from the header is
// checked like a reply.
class CSharedAudioRing : public veko::CObject {
public:
  // The header before the bytes.
  static constexpr int32_t HeaderBytes = 8192;
  // Slots the queue holds between the two ends.
  static constexpr uint32_t QueueSlots = 256;
  struct SSlot {
    double timestamp;
    int32_t offset;
    int32_t size;
  };
  // Smallest and largest ring a slave accepts.
  static constexpr int32_t MinBytes = 4096;
  static constexpr int32_t MaxBytes = 1 << 26;

  ~CSharedAudioRing() override;

  // A new ring of bytes (within the bounds, header not counted), named;
  // CException on failure.
  static veko::P<CSharedAudioRing> create(int32_t bytes);
  // The ring of that name, which must have exactly bytes; null otherwise.
  static veko::P<CSharedAudioRing> attach(const veko::String& name, int32_t bytes);

  // The program: count more slots came back (and a waiting slave wakes
  // once the total reaches the one it set).
  void announceReturned(uint32_t count);
  // The slave: before it waits for room, the returned total to wake it at.
  void setWakeAt(uint32_t returnedTotal);
  // The slave: slots given back in all (wrapping).
  uint32_t getReturnedTotal() const;
  // Anyone: wakes a slave waiting in waitForChange.
  void notifyChange();
  // The slave: the count of changes, and a wait (at most timeoutMs) until
  // it is no longer seen. Wakers count a change only while someone waits,
  // so the waiter asks changed() once it counts as waiting and does not
  // sleep if it says so.
  uint32_t getChangeCount() const;
  template <class F>
  void waitForChange(uint32_t seen, int32_t timeoutMs, F&& changed) {
    beginWait();
    if (getChangeCount() == seen && !changed()) sleep(seen, timeoutMs);
    endWait();
  }

  // The slave: puts a filled slot into the queue (the caller keeps the
  // count below QueueSlots past the program's taken count).
  void publish(const SSlot& slot);
  // The slave: takes back what was published past count (the program's
  // taken count, read while the program waits for a reply).
  void setPublished(uint32_t count);
  // The slave: whether the program should look in the queue for chunks
  // (while closed it asks over the pipe).
  void setQueueOpen(bool open);
  // The slave: the source ends after the slots published so far (or no
  // longer does, after a drop).
  void setEnded(bool ended);
  // The program: slots taken from the queue in all (wrapping).
  uint32_t getTaken() const;
  bool isQueueOpen() const;
  // The program: the slave said the source ends right after the slots
  // taken so far.
  bool endsAtTaken() const;
  // The program: copies up to max slots published past taken into out and
  // counts them taken; -1 when the slave claims more than the queue holds.
  int32_t takePublished(SSlot* out, int32_t max);

  // Makes a ring used before new again, while the other end does not use
  // it: each end forgets its own counts; the slave, which the program waits
  // for meanwhile, clears the header too. The bytes stay as they are.
  void restart(bool clearHeader);

  veko::String getName() const { return veko::String::fromLatin1(name.c_str()); }
  // Removes the name (the memory stays until both ends let go).
  void unlinkName();
  uint8_t* getData() const { return data + HeaderBytes; }
  int32_t getSize() const { return size; }

private:
  struct SHeader;
  void beginWait();
  void sleep(uint32_t seen, int32_t timeoutMs);
  void endWait();
  CSharedAudioRing(std::string name, uint8_t* data, int32_t size, bool owner);
  SHeader& header() const;

  std::string name;
  // Each end's own copy of what it writes into the header, so that it
  // never reads back a line the other end is reading.
  uint32_t taken = 0;
  uint32_t published = 0;
  bool queueOpen = false;
  bool ended = false;
  uint32_t endAt = 0;
  uint8_t* data;
  int32_t size;
  bool named;
};

} // namespace qmx2::common

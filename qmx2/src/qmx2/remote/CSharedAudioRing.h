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
// again without waiting for the next call; the program never reads it.
class CSharedAudioRing : public veko::CObject {
public:
  // The header before the bytes.
  static constexpr int32_t HeaderBytes = 4096;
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
  // it is no longer seen.
  uint32_t getChangeCount() const;
  void waitForChange(uint32_t seen, int32_t timeoutMs);

  veko::String getName() const { return veko::String::fromLatin1(name.c_str()); }
  // Removes the name (the memory stays until both ends let go).
  void unlinkName();
  uint8_t* getData() const { return data + HeaderBytes; }
  int32_t getSize() const { return size; }

private:
  struct SHeader;
  CSharedAudioRing(std::string name, uint8_t* data, int32_t size, bool owner);
  SHeader& header() const;

  std::string name;
  uint8_t* data;
  int32_t size;
  bool named;
};

} // namespace qmx2::common

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"
#include "veko/threads/IThread.h"
#include "veko/threads/IThreadLocalStorage.h"
#include "veko/threads/ISimpleThreadLocalStorage.h"

namespace veko {

// Any number of slots multiplexed over one native thread-local pointer,
// which points at the calling thread's record of entries. A thread's record
// goes when the thread ends: through the thread manager's end of thread, or,
// for threads the host made, through the native slot's end-of-thread hook.
class CThreadLocalStorageManager : public CObject {
public:
  // Stands for the calling thread in threadEnded.
  static constexpr uint64_t CallingThread = ~uint64_t(0);

  CThreadLocalStorageManager();
  ~CThreadLocalStorageManager() override;

  int32_t allocateSlot();
  void freeSlot(int32_t index);
  int32_t getValue(int32_t index);
  void setValue(int32_t index, int32_t value);
  IBase* getObject(int32_t index);
  void setObject(int32_t index, IBase* object);
  // Drops the record of that thread. For a thread other than the caller the
  // entries are released but the record stays, since that thread still
  // reaches it through its native slot.
  void threadEnded(uint64_t threadId);

  // What the thread manager calls after a thread's body returns: drops the
  // calling thread's records in every live manager, making none.
  static void callingThreadEnded();

private:
  struct SEntry {
    int32_t value = 0;
    P<IBase> object;
  };
  struct SThreadRecord {
    uint64_t threadId = 0;
    int32_t count = 0;
    std::unique_ptr<SEntry[]> entries;
    SThreadRecord* next = nullptr;
    CThreadLocalStorageManager* manager = nullptr;
  };

  static void onNativeThreadEnd(void* record);
  static void destroyRecord(SThreadRecord* record);
  SEntry& entryForWrite(int32_t index);
  SEntry* entryForRead(int32_t index);
  void unlink(SThreadRecord* record);
  SThreadRecord* detachCallingThreadRecord();

  P<ISimpleThreadLocalStorage> nativeSlot;
  P<IMutex> lock;
  P<IThreadManager> threadManager;
  SThreadRecord* head = nullptr;
  int32_t slotCount = 0;
  std::vector<uint8_t> freeMarks;
};

P<CThreadLocalStorageManager> getThreadLocalStorageManager();

// One slot of the manager, owned from construction to destruction.
class CThreadLocalStorage : public CObject, public virtual IThreadLocalStorage {
public:
  CThreadLocalStorage();
  explicit CThreadLocalStorage(const P<CThreadLocalStorageManager>& manager);
  ~CThreadLocalStorage() override;

  void setValue(int32_t value) override;
  int32_t getValue() override;
  void setObject(IBase* object) override;
  IBase* getObject() override;

private:
  P<CThreadLocalStorageManager> manager;
  int32_t slot;
};

} // namespace veko

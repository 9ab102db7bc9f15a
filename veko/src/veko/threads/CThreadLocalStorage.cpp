/*
 * Gives each thread its own value and object per slot index, all reached through one native
 * pointer to the thread's record. Reads and writes go straight to the calling thread's record,
 * which the first write creates; the records are also linked in a list under the manager's lock,
 * so that freeing a slot or ending a thread can reach them. Where the live list's lock and a
 * manager's lock are both needed, the live list's comes first. Objects taken out of records are
 * released after the locks are dropped.
 */
#include "veko/threads/CThreadLocalStorage.h"

#include <algorithm>
#include <mutex>

#include "veko/base/CGlobalObjFactory.h"

namespace veko {

namespace {

// The managers alive now. A thread that ends (through the thread manager or
// the native slot's hook) only touches a manager found here, under this
// lock, so a manager being destroyed is never reached. A plain mutex with a
// trivial destructor, usable from any static destructor.
std::mutex liveLock;

// Allocated once and not deleted, so the list can still be used while statics are being destroyed.
std::vector<CThreadLocalStorageManager*>& liveManagers() {
  static auto* managers = new std::vector<CThreadLocalStorageManager*>();
  return *managers;
}

P<CThreadLocalStorageManager>& makeManager(P<CThreadLocalStorageManager>& out) {
  out = P<CThreadLocalStorageManager>(new CThreadLocalStorageManager(), adoptRef);
  return out;
}

P<IThreadLocalStorage>& makeStorage(P<IThreadLocalStorage>& out) {
  out = P<IThreadLocalStorage>(new CThreadLocalStorage(), adoptRef);
  return out;
}

} // namespace

P<CThreadLocalStorageManager> getThreadLocalStorageManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CThreadLocalStorageManager>(&key, &makeManager);
}

P<IThreadLocalStorage> getThreadLocalStorage() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IThreadLocalStorage>(&key, &makeStorage);
}

CThreadLocalStorageManager::CThreadLocalStorageManager() : lock(createMutex()), threadManager(getThreadManager()) {
  getSimpleThreadLocalStorageFactory()->createStorageWithThreadEnd(nativeSlot, &onNativeThreadEnd);
  // Entered last, once the native slot exists: a thread ending elsewhere may use this manager as
  // soon as it is listed.
  std::lock_guard<std::mutex> guard(liveLock);
  liveManagers().push_back(this);
}

// Leaves the live list first, so no ending thread can find the manager any more, then takes the
// whole record list under the lock and frees it outside.
CThreadLocalStorageManager::~CThreadLocalStorageManager() {
  {
    std::lock_guard<std::mutex> guard(liveLock);
    auto& live = liveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }
  SThreadRecord* records = nullptr;
  {
    CMutexLock guard(lock);
    records = head;
    head = nullptr;
  }
  while (records) {
    SThreadRecord* next = records->next;
    destroyRecord(records);
    records = next;
  }
}

void CThreadLocalStorageManager::destroyRecord(SThreadRecord* record) {
  // Objects are released outside every lock: their destructors may use
  // thread-local storage again.
  delete record;
}

// The caller holds the lock. Following the links rather than the records lets the head be removed
// like any other; a record not in the list is left alone.
void CThreadLocalStorageManager::unlink(SThreadRecord* record) {
  for (SThreadRecord** link = &head; *link; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      record->next = nullptr;
      return;
    }
  }
}

// Returns the calling thread's entry, making or enlarging its record as needed. The reference
// holds only until the record grows again, since growing replaces the array.
CThreadLocalStorageManager::SEntry& CThreadLocalStorageManager::entryForWrite(int32_t index) {
  auto* record = static_cast<SThreadRecord*>(nativeSlot->getValue());
  if (!record) {
    auto* fresh = new SThreadRecord();
    fresh->threadId = threadManager->getCurrentThreadId();
    fresh->manager = this;
    SThreadRecord* stale = nullptr;
    {
      CMutexLock guard(lock);
      // Left by an ended thread whose id the system gave to this one.
      for (SThreadRecord* r = head; r; r = r->next) {
        if (r->threadId == fresh->threadId) {
          stale = r;
          break;
        }
      }
      if (stale) unlink(stale);
      fresh->next = head;
      head = fresh;
      nativeSlot->setValue(fresh);
    }
    if (stale) destroyRecord(stale);
    record = fresh;
  }
  if (index >= record->count) {
    CMutexLock guard(lock);
    // Sized for all slots handed out so far, so one growth serves several: with 8 slots, a first
    // write to index 2 makes 8 entries.
    int32_t count = std::max(slotCount, index + 1);
    auto grown = std::make_unique<SEntry[]>(static_cast<size_t>(count));
    for (int32_t i = 0; i < record->count; ++i) grown[i] = std::move(record->entries[i]);
    // Swapped under the lock because freeSlot and threadEnded walk other threads' entries.
    record->entries = std::move(grown);
    record->count = count;
  }
  return record->entries[index];
}

// Makes no record: null means this thread has not written that far, which the getters turn into 0
// or null.
CThreadLocalStorageManager::SEntry* CThreadLocalStorageManager::entryForRead(int32_t index) {
  auto* record = static_cast<SThreadRecord*>(nativeSlot->getValue());
  if (!record || index < 0 || index >= record->count) return nullptr;
  return &record->entries[index];
}

// Indices only grow here; a freed index comes back once freeSlot has lowered slotCount past it.
int32_t CThreadLocalStorageManager::allocateSlot() {
  CMutexLock guard(lock);
  return slotCount++;
}

// Clears the slot in every thread's record, so its next user starts with 0 and null, then shrinks
// slotCount when the top slot goes. With 4 slots, freeing 1 only marks it; freeing 3 lowers the
// count to 3, and freeing 2 lowers it to 2 and, through the mark, on to 1.
void CThreadLocalStorageManager::freeSlot(int32_t index) {
  // Outlives the guard, so the objects' destructors run without the lock.
  std::vector<P<IBase>> released;
  {
    CMutexLock guard(lock);
    for (SThreadRecord* r = head; r; r = r->next) {
      if (index < r->count) {
        r->entries[index].value = 0;
        released.push_back(std::move(r->entries[index].object));
      }
    }
    if (index == slotCount - 1) {
      --slotCount;
      while (slotCount > 0 && static_cast<size_t>(slotCount - 1) < freeMarks.size() && freeMarks[slotCount - 1]) {
        freeMarks[slotCount - 1] = 0;
        --slotCount;
      }
    } else {
      if (freeMarks.size() < static_cast<size_t>(slotCount)) freeMarks.resize(static_cast<size_t>(slotCount), 0);
      freeMarks[index] = 1;
    }
  }
}

int32_t CThreadLocalStorageManager::getValue(int32_t index) {
  SEntry* e = entryForRead(index);
  return e ? e->value : 0;
}

void CThreadLocalStorageManager::setValue(int32_t index, int32_t value) { entryForWrite(index).value = value; }

IBase* CThreadLocalStorageManager::getObject(int32_t index) {
  SEntry* e = entryForRead(index);
  return e ? e->object.get() : nullptr;
}

void CThreadLocalStorageManager::setObject(int32_t index, IBase* object) {
  P<IBase> keep(object);
  SEntry& e = entryForWrite(index);
  // The old object goes after the new one is in place: its destructor may
  // read this slot.
  std::swap(e.object, keep);
}

// Clears the native pointer as well as the link, so neither a later read nor the end-of-thread
// hook meets the record again. The caller must destroy it.
CThreadLocalStorageManager::SThreadRecord* CThreadLocalStorageManager::detachCallingThreadRecord() {
  auto* record = static_cast<SThreadRecord*>(nativeSlot->getValue());
  if (!record) return nullptr;
  CMutexLock guard(lock);
  nativeSlot->setValue(nullptr);
  unlink(record);
  return record;
}

void CThreadLocalStorageManager::threadEnded(uint64_t threadId) {
  if (threadId == CallingThread || threadId == threadManager->getCurrentThreadId()) {
    // Does nothing more when the thread had no record, as deleting null is allowed.
    destroyRecord(detachCallingThreadRecord());
    return;
  }
  std::vector<P<IBase>> released;
  {
    CMutexLock guard(lock);
    for (SThreadRecord* r = head; r; r = r->next) {
      if (r->threadId != threadId) continue;
      for (int32_t i = 0; i < r->count; ++i) {
        r->entries[i].value = 0;
        released.push_back(std::move(r->entries[i].object));
      }
    }
  }
}

void CThreadLocalStorageManager::callingThreadEnded() {
  std::vector<SThreadRecord*> detached;
  {
    std::lock_guard<std::mutex> guard(liveLock);
    // Holding the live lock keeps each manager from finishing its destructor meanwhile; the
    // records are destroyed only after it is released.
    for (CThreadLocalStorageManager* m : liveManagers()) {
      if (SThreadRecord* r = m->detachCallingThreadRecord()) detached.push_back(r);
    }
  }
  for (SThreadRecord* r : detached) destroyRecord(r);
}

void CThreadLocalStorageManager::onNativeThreadEnd(void* value) {
  auto* record = static_cast<SThreadRecord*>(value);
  {
    std::lock_guard<std::mutex> guard(liveLock);
    auto& live = liveManagers();
    // A manager already gone has freed the record itself.
    if (std::find(live.begin(), live.end(), record->manager) == live.end()) return;
    // The live lock is still held, so the manager found cannot go away before its record is
    // unlinked.
    CMutexLock managerGuard(record->manager->lock);
    record->manager->unlink(record);
  }
  destroyRecord(record);
}

CThreadLocalStorage::CThreadLocalStorage() : CThreadLocalStorage(getThreadLocalStorageManager()) {}

// The reference to the manager keeps it alive until the slot has been given back in the
// destructor.
CThreadLocalStorage::CThreadLocalStorage(const P<CThreadLocalStorageManager>& m)
    : manager(m), slot(m->allocateSlot()) {}

CThreadLocalStorage::~CThreadLocalStorage() { manager->freeSlot(slot); }

void CThreadLocalStorage::setValue(int32_t value) { manager->setValue(slot, value); }
int32_t CThreadLocalStorage::getValue() { return manager->getValue(slot); }
void CThreadLocalStorage::setObject(IBase* object) { manager->setObject(slot, object); }
IBase* CThreadLocalStorage::getObject() { return manager->getObject(slot); }

} // namespace veko

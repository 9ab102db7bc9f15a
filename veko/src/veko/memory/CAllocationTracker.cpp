/*
 * Passes the byte counts of allocations and frees on to registered listeners. Both kinds of report
 * go through tell, which takes the listeners from the list one at a time under the lock and calls
 * each with the lock released. An entry records whether the tracker holds a reference to its
 * object, and only such entries are released on removal or destruction.
 */
#include "veko/memory/CAllocationTracker.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/sync/IMutex.h"

namespace veko {

namespace {

P<IAllocationTracker>& makeAllocationTracker(P<IAllocationTracker>& out) {
  out = P<IAllocationTracker>(new CAllocationTracker(), adoptRef);
  return out;
}

} // namespace

P<IAllocationTracker> getAllocationTracker() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IAllocationTracker>(&key, &makeAllocationTracker);
}

CAllocationTracker::CAllocationTracker() : lock(createMutex()) {}

CAllocationTracker::~CAllocationTracker() {
  for (const Entry& e : listeners) {
    if (e.owned && e.object) e.object->release();
  }
}

void CAllocationTracker::tell(void (IAllocationTrackerListener::*report)(int32_t), int32_t bytes) {
  // Index upwards against the current count: a listener added during the
  // report is told too. Entries whose object is no listener are skipped.
  for (size_t i = 0;; ++i) {
    // Declared outside the locked scope: its reference keeps the listener alive during the call,
    // even if another thread removes it meanwhile.
    P<IAllocationTrackerListener> l;
    {
      CMutexLock guard(lock);
      if (i >= listeners.size()) break;
      l = castTo<IAllocationTrackerListener>(listeners[i].object);
    }
    if (l) (l.get()->*report)(bytes);
  }
}

void CAllocationTracker::allocated(int32_t bytes) {
  tell(&IAllocationTrackerListener::onAllocated, bytes);
}

void CAllocationTracker::freed(int32_t bytes) {
  tell(&IAllocationTrackerListener::onFreed, bytes);
}

// A null listener is ignored. Adding the same object twice makes two entries, and removeListener
// takes out the first of them only.
void CAllocationTracker::add(IBase* listener, bool owned) {
  if (!listener) return;
  CMutexLock guard(lock);
  if (owned) listener->addRef();
  listeners.push_back({listener, owned});
}

void CAllocationTracker::addListener(IBase* listener) {
  add(listener, false);
}

void CAllocationTracker::addListenerOwned(IBase* listener) {
  add(listener, true);
}

bool CAllocationTracker::removeListener(IBase* listener) {
  // A null object stands for not found, which works because add lets no null into the list.
  Entry removed{nullptr, false};
  {
    CMutexLock guard(lock);
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
      if (it->object == listener) {
        removed = *it;
        listeners.erase(it);
        break;
      }
    }
  }
  if (!removed.object) return false;
  // Released outside the lock: the listener's destructor may call back.
  if (removed.owned) removed.object->release();
  return true;
}

} // namespace veko

/*
 * Keeps one object per thread in a locked list searched by the current thread's id, added on the
 * first store and replaced on later ones.
 */
#include "veko/threads/CThreadLocalStorageThreadId.h"

#include "veko/errors/CException.h"
#include "veko/threads/IThread.h"

namespace veko {

CThreadLocalStorageThreadId::CThreadLocalStorageThreadId() : lock(createMutex()) { items.reserve(10); }

void CThreadLocalStorageThreadId::setValue(int32_t) { throw CMethodNotImplementedError(String()); }

int32_t CThreadLocalStorageThreadId::getValue() { throw CMethodNotImplementedError(String()); }

void CThreadLocalStorageThreadId::setObject(IBase* object) {
  uint64_t id = getThreadManager()->getCurrentThreadId();
  P<IBase> keep(object);
  // Declared before the guard and so destroyed after it: replaced objects are released once the
  // lock is free.
  std::vector<P<IBase>> old;
  CMutexLock guard(lock);
  bool matched = false;
  for (auto& item : items) {
    if (item->threadId != id) continue;
    old.push_back(item->object);
    item->object = keep;
    matched = true;
  }
  if (!matched) items.push_back(makeP<CThreadLocalItem>(id, object));
}

// Returns a plain pointer, without a reference for the caller.
IBase* CThreadLocalStorageThreadId::getObject() {
  uint64_t id = getThreadManager()->getCurrentThreadId();
  CMutexLock guard(lock);
  for (auto& item : items) {
    if (item->threadId == id) return item->object.get();
  }
  return nullptr;
}

} // namespace veko

#pragma once

#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"

namespace qmx2::common {

// A lock and the remote object it guards: callers lock it before they use
// the object. Several wrappers may share one mutex.
template <class T>
class CEmbeddedMutex : public virtual veko::IMutex, public veko::CObject {
public:
  // ownMutex false: the owner assigns the mutex with setMutex.
  explicit CEmbeddedMutex(bool ownMutex = true) : mutex(ownMutex ? veko::createMutex() : nullptr) {}

  void lock() override { mutex->lock(); }
  void unlock() override { mutex->unlock(); }
  bool tryLock(uint32_t timeoutMs) override { return mutex->tryLock(timeoutMs); }

  void setMutex(veko::IMutex* m) { mutex = m; }
  veko::P<T> getObject() { return object; }
  void setObject(T* o) { object = o; }

private:
  veko::P<veko::IMutex> mutex;
  veko::P<T> object;
};

} // namespace qmx2::common

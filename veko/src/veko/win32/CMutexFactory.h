#pragma once

#include <memory>
#include <mutex>

#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"
#include "veko/text/String.h"

namespace veko {

namespace win32 {

// Process-local recursive mutex (stands for a critical section).
class CMutexImpl : public CObject, public virtual IMutex {
public:
  void lock() override;
  void unlock() override;
  bool tryLock(uint32_t timeoutMs) override;

private:
  std::recursive_timed_mutex mutex;
};

struct NamedMutexState;

// A mutex shared by every process of the user: an flock on a lock file in
// the user's private runtime folder, so a holder's death frees it. Within
// one process it is recursive per thread; a thread that ends while holding
// it gives it up, as an abandoned mutex is given to the next waiter.
class CGlobalMutexImpl : public CObject, public virtual IMutex {
public:
  explicit CGlobalMutexImpl(const String& name);
  ~CGlobalMutexImpl() override;
  void lock() override;
  void unlock() override;
  bool tryLock(uint32_t timeoutMs) override;

private:
  std::shared_ptr<NamedMutexState> state;
  String name;
};

class CMutexFactory : public CObject, public virtual IMutexFactory {
public:
  P<IMutex> createMutex() override;
  P<IMutex> createGlobalMutex(const String& name) override;
};

} // namespace win32
} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class String;

// A recursive mutex: the holder may lock again and unlocks as often.
class IMutex : public virtual IBase {
public:
  virtual void lock() = 0;
  virtual void unlock() = 0;
  // True when the mutex is now held; waits at most timeoutMs (0: no wait).
  virtual bool tryLock(uint32_t timeoutMs = 0) = 0;
};

class IMutexFactory : public virtual IBase {
public:
  virtual P<IMutex> createMutex() = 0;
  // A mutex shared by every process of the user under that name.
  virtual P<IMutex> createGlobalMutex(const String& name) = 0;
};

// A new process-local mutex from the process-wide mutex factory.
P<IMutex> createMutex();
// The process-wide mutex factory, kept outside the singleton registry
// (which itself needs mutexes).
P<IMutexFactory>& getMutexFactory();

// Scoped lock: locks on construction, unlocks on every exit path.
class CMutexLock {
public:
  explicit CMutexLock(const P<IMutex>& m) : mutex(m) { if (mutex) mutex->lock(); }
  explicit CMutexLock(IMutex* m) : mutex(m) { if (mutex) mutex->lock(); }
  ~CMutexLock() { if (mutex) mutex->unlock(); }
  CMutexLock(const CMutexLock&) = delete;
  CMutexLock& operator=(const CMutexLock&) = delete;

private:
  P<IMutex> mutex;
};

// Scoped lock on a mutex its owner keeps alive: no reference is counted,
// for paths taken once per call or per chunk.
class CMutexHold {
public:
  enum EAdopt { Adopt };
  explicit CMutexHold(IMutex* m) : mutex(m) { mutex->lock(); }
  // Takes over a lock already held.
  CMutexHold(IMutex* m, EAdopt) : mutex(m) {}
  ~CMutexHold() { mutex->unlock(); }
  CMutexHold(const CMutexHold&) = delete;
  CMutexHold& operator=(const CMutexHold&) = delete;

private:
  IMutex* mutex;
};

} // namespace veko

#pragma once

#include "veko/sync/IMutex.h"

namespace veko {

// Holds a stream's own mutex for a scope. Unlike CMutexLock it takes no
// reference: the stream keeps its mutex for its whole life, and on small
// reads and writes the two atomic count changes of a reference cost more
// than the lock itself.
class CStreamLock {
public:
  explicit CStreamLock(IMutex& m) : mutex(m) { mutex.lock(); }
  ~CStreamLock() { mutex.unlock(); }
  CStreamLock(const CStreamLock&) = delete;
  CStreamLock& operator=(const CStreamLock&) = delete;

private:
  IMutex& mutex;
};

} // namespace veko

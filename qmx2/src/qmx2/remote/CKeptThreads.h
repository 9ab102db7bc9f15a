#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "veko/base/CObject.h"

namespace qmx2::common {

// Threads kept for the next work once theirs is done: a slave that serves
// source after source then neither starts a thread nor waits for one to
// start at each open. A kept thread waits IdleMs for more work, then ends;
// at exit the waiting ones end before the singletons go (a thread still
// at work ends with its work, which its owner stops).
class CKeptThreads {
public:
  // The work given to a thread; join waits until it has returned.
  class CRun : public veko::CObject {
  public:
    void join();
    // The thread's side: the work has returned.
    void finish();

  private:

    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
  };

  static constexpr int64_t IdleMs = 10000;

  // Runs work on a waiting thread, else on a new one; what leaves the work
  // is reported as a thread's unhandled exception is.
  static veko::P<CRun> start(std::function<void()> work);
  // Threads that wait for work.
  static int32_t getWaitingCount();
};

} // namespace qmx2::common

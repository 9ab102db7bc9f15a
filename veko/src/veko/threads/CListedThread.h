#pragma once

#include <functional>
#include <mutex>

#include "veko/threads/IThread.h"

namespace veko {

// A worker thread that holds its owner while it runs (a child's exit
// waiter, a name look-up) and is entered in the thread stop list meanwhile,
// so the exit path ends and joins it before the singletons go. The owner
// keeps it as a member and starts it once.
class CListedThread {
public:
  CListedThread() = default;
  ~CListedThread();
  CListedThread(const CListedThread&) = delete;
  CListedThread& operator=(const CListedThread&) = delete;

  // Runs start's method on a new thread, which holds start's owner until it
  // has ended. A stop calls wake (if any) to make the method return soon,
  // then joins. Throws when no thread can be made.
  void start(const SThreadStart& start, std::function<void()> wake);
  // Wakes and joins the thread; what the exit path runs.
  void stop();

private:
  void leave();

  std::mutex lock;
  P<IThread> thread;
  std::function<void()> wake;
};

} // namespace veko

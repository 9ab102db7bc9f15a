#include "veko/threads/CListedThread.h"

#include "veko/threads/CThreadStopList.h"

namespace veko {

CListedThread::~CListedThread() { CThreadStopList::removeBeforeDestruction(this); }

void CListedThread::start(const SThreadStart& s, std::function<void()> wakeUp) {
  wake = std::move(wakeUp);
  SThreadStart listed = s;
  listed.ownsOwner = true;
  listed.method = [this, method = s.method] {
    // Leaves the list however the method ends.
    struct SLeave {
      CListedThread* self;
      ~SLeave() { self->leave(); }
    } leaving{this};
    if (method) method();
  };
  P<IThreadManager> threads = getThreadManager();
  CThreadStopList::add(this, [](void* self) { static_cast<CListedThread*>(self)->stop(); });
  // Held until the record is kept: a stop, or a method that ends at once,
  // waits for it.
  std::lock_guard<std::mutex> guard(lock);
  try {
    thread = threads->createThread(listed);
  } catch (...) {
    CThreadStopList::remove(this);
    throw;
  }
}

void CListedThread::leave() {
  P<IThread> own;
  {
    std::lock_guard<std::mutex> guard(lock);
    // The record and the owner hold each other until here.
    own = std::move(thread);
  }
  CThreadStopList::remove(this);
}

void CListedThread::stop() {
  P<IThread> running;
  {
    std::lock_guard<std::mutex> guard(lock);
    running = std::move(thread);
  }
  if (!running) return;
  if (wake) wake();
  running->join(0);
  // The record may hold the owner's last reference: nothing of this object
  // is touched once it goes.
}

} // namespace veko

#include "qmx2/remote/CKeptThreads.h"

#include <chrono>
#include <deque>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "veko/threads/CThreadStopList.h"
#include "veko/threads/IThread.h"

namespace qmx2::common {

namespace {

struct SJob {
  std::function<void()> work;
  veko::P<CKeptThreads::CRun> run;
};

// The thread's handle is held only while it may wait: the thread's body
// holds its worker, and a handle kept after the end would hold both.
struct SWorker {
  veko::P<veko::IThread> thread;
  bool waiting = false;
  bool ended = false;
};

// Never destroyed: threads may wait on it while the process ends.
struct SThreadPool {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<SJob> jobs;
  std::list<std::shared_ptr<SWorker>> workers;
  int32_t waiting = 0;
  bool stopping = false;
  bool listed = false;
};

SThreadPool& threadPool() {
  static SThreadPool* made = new SThreadPool();
  return *made;
}

void stopThreadsAtExit(void*) {
  SThreadPool& p = threadPool();
  std::vector<veko::P<veko::IThread>> idle;
  {
    std::lock_guard<std::mutex> guard(p.lock);
    p.stopping = true;
    for (const std::shared_ptr<SWorker>& w : p.workers)
      if (w->waiting && w->thread) idle.push_back(w->thread);
    p.wake.notify_all();
  }
  for (veko::P<veko::IThread>& thread : idle) {
    try {
      thread->join(0);
    } catch (...) {
    }
  }
}

// Under the pool's lock.
void leave(SThreadPool& p, const std::shared_ptr<SWorker>& self) {
  self->ended = true;
  self->thread = nullptr;
  p.workers.remove(self);
}

void serveJobs(const std::shared_ptr<SWorker>& self) {
  SThreadPool& p = threadPool();
  std::unique_lock<std::mutex> guard(p.lock);
  for (;;) {
    if (p.jobs.empty() && !p.stopping) {
      self->waiting = true;
      ++p.waiting;
      p.wake.wait_for(guard, std::chrono::milliseconds(CKeptThreads::IdleMs),
                      [&] { return !p.jobs.empty() || p.stopping; });
      --p.waiting;
      self->waiting = false;
    }
    if (p.jobs.empty()) break;
    SJob job = std::move(p.jobs.front());
    p.jobs.pop_front();
    guard.unlock();
    try {
      job.work();
    } catch (...) {
      job.run->finish();
      guard.lock();
      leave(p, self);
      throw;
    }
    job.run->finish();
    job = SJob{};
    guard.lock();
  }
  leave(p, self);
}

} // namespace

void CKeptThreads::CRun::finish() {
  std::lock_guard<std::mutex> guard(lock);
  finished = true;
  done.notify_all();
}

void CKeptThreads::CRun::join() {
  std::unique_lock<std::mutex> guard(lock);
  done.wait(guard, [&] { return finished; });
}

veko::P<CKeptThreads::CRun> CKeptThreads::start(std::function<void()> work) {
  SThreadPool& p = threadPool();
  auto run = veko::makeP<CRun>();
  std::shared_ptr<SWorker> worker;
  {
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.listed) veko::CThreadStopList::add(&p, &stopThreadsAtExit);
    p.listed = true;
    p.jobs.push_back({std::move(work), run});
    // Every waiting thread may already be on its way to an earlier job.
    if (p.waiting >= static_cast<int32_t>(p.jobs.size())) {
      p.wake.notify_one();
      return run;
    }
    worker = std::make_shared<SWorker>();
    p.workers.push_back(worker);
  }
  veko::SThreadStart body;
  body.method = [worker] { serveJobs(worker); };
  veko::P<veko::IThread> thread;
  try {
    thread = veko::getThreadManager()->createThread(body);
  } catch (...) {
    std::lock_guard<std::mutex> guard(p.lock);
    p.workers.remove(worker);
    // The job waits for the next thread that looks; none may: give it up.
    for (auto it = p.jobs.begin(); it != p.jobs.end(); ++it) {
      if (it->run == run) {
        p.jobs.erase(it);
        break;
      }
    }
    throw;
  }
  std::lock_guard<std::mutex> guard(p.lock);
  if (!worker->ended) worker->thread = thread;
  return run;
}

int32_t CKeptThreads::getWaitingCount() {
  SThreadPool& p = threadPool();
  std::lock_guard<std::mutex> guard(p.lock);
  return p.waiting;
}

} // namespace qmx2::common

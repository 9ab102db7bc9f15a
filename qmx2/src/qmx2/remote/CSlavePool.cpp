#include "qmx2/remote/CSlavePool.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "veko/threads/CThreadStopList.h"

namespace qmx2::common {

namespace {

using Clock = std::chrono::steady_clock;

struct SIdle {
  veko::P<CSlaveHandler> slave;
  Clock::time_point since;
};

// Never destroyed: the exit path ends the slaves it holds while the
// singletons their release uses are still there.
struct SSlavePool {
  std::mutex lock;
  std::deque<SIdle> idle;
  int32_t limit = 2;
  int32_t idleMs = 10000;
};

SSlavePool& slavePool() {
  static SSlavePool* made = new SSlavePool();
  return *made;
}

using Released = std::vector<veko::P<CSlaveHandler>>;

void clearSlavesAtExit(void*) { CSlavePool::clear(); }

// Under the lock: the pool is on the exit path's list exactly while it holds slaves.
void listed(SSlavePool& p) {
  if (p.idle.empty())
    veko::CThreadStopList::remove(&p);
  else
    veko::CThreadStopList::add(&p, &clearSlavesAtExit);
}

// Under the lock: moves out what waited too long, died, or is over the bound.
void sweep(SSlavePool& p, Released& out) {
  const Clock::time_point now = Clock::now();
  for (auto it = p.idle.begin(); it != p.idle.end();) {
    if (now - it->since > std::chrono::milliseconds(p.idleMs) || !it->slave->isAlive()) {
      out.push_back(std::move(it->slave));
      it = p.idle.erase(it);
    } else {
      ++it;
    }
  }
  while (static_cast<int32_t>(p.idle.size()) > p.limit) {
    out.push_back(std::move(p.idle.front().slave));
    p.idle.pop_front();
  }
}

// Outside the lock: each release tells its slave to quit, forwards its log,
// reads its crash log and deletes its files.
void release(Released& slaves) {
  for (veko::P<CSlaveHandler>& slave : slaves) {
    if (!slave->isAlive()) slave->killSlave();
    slave = nullptr;
  }
}

} // namespace

veko::P<CSlaveHandler> CSlavePool::take(IQMXContext* context, const veko::String& pluginName,
                                        CThreadSafeList<veko::IURI>* uriList, uint64_t token) {
  Released gone;
  veko::P<CSlaveHandler> found;
  CSlaveHandler::SParked letGo;
  {
    SSlavePool& p = slavePool();
    std::lock_guard<std::mutex> guard(p.lock);
    sweep(p, gone);
    auto fitting = p.idle.rend();
    // The token's own first, else the newest: it has waited least.
    for (auto it = p.idle.rbegin(); it != p.idle.rend(); ++it) {
      if (!it->slave->fits(context, pluginName, uriList)) continue;
      if (fitting == p.idle.rend()) fitting = it;
      if (!it->slave->isParkedFor(token)) continue;
      fitting = it;
      break;
    }
    if (fitting != p.idle.rend()) {
      found = std::move(fitting->slave);
      p.idle.erase(std::next(fitting).base());
      if (!found->isParkedFor(token)) letGo = found->unpark();
    }
    listed(p);
  }
  release(gone);
  return found;
}

void CSlavePool::forget(uint64_t token) {
  CSlaveHandler::SParked letGo;
  SSlavePool& p = slavePool();
  std::lock_guard<std::mutex> guard(p.lock);
  for (SIdle& entry : p.idle) {
    if (!entry.slave->isParkedFor(token)) continue;
    letGo = entry.slave->unpark();
    break;
  }
}

void CSlavePool::give(const veko::P<CSlaveHandler>& slave) {
  if (!slave) return;
  Released gone;
  {
    SSlavePool& p = slavePool();
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.limit > 0 && slave->isAlive()) p.idle.push_back({slave, Clock::now()});
    else gone.push_back(slave);
    sweep(p, gone);
    listed(p);
  }
  release(gone);
}

void CSlavePool::drop(IQMXContext* context) {
  Released gone;
  {
    SSlavePool& p = slavePool();
    std::lock_guard<std::mutex> guard(p.lock);
    for (auto it = p.idle.begin(); it != p.idle.end();) {
      if (it->slave->getContext().get() == context) {
        gone.push_back(std::move(it->slave));
        it = p.idle.erase(it);
      } else {
        ++it;
      }
    }
    listed(p);
  }
  release(gone);
}

void CSlavePool::clear() {
  Released gone;
  {
    SSlavePool& p = slavePool();
    std::lock_guard<std::mutex> guard(p.lock);
    for (SIdle& entry : p.idle) gone.push_back(std::move(entry.slave));
    p.idle.clear();
    listed(p);
  }
  release(gone);
}

void CSlavePool::setLimits(int32_t count, int32_t idleMs) {
  Released gone;
  {
    SSlavePool& p = slavePool();
    std::lock_guard<std::mutex> guard(p.lock);
    p.limit = count < 0 ? 0 : count;
    p.idleMs = idleMs < 0 ? 0 : idleMs;
    sweep(p, gone);
    listed(p);
  }
  release(gone);
}

int32_t CSlavePool::getCount() {
  SSlavePool& p = slavePool();
  std::lock_guard<std::mutex> guard(p.lock);
  return static_cast<int32_t>(p.idle.size());
}

} // namespace qmx2::common

/*
 * Runs a list of workers and derives from their intervals one tick at which they need calling.
 * Managers can be nested: each change of the list recomputes the tick and passes the news to the
 * managers above, which recompute theirs in turn.
 */
#include "veko/threads/CWorkerManager.h"

#include "veko/errors/CException.h"

namespace veko {

namespace {

int32_t greatestCommonDivisor(int32_t a, int32_t b) {
  if (a == 0 || b == 0) return 1;
  while (b != 0) {
    int32_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

} // namespace

CWorkerManager::~CWorkerManager() {
  // Workers are told before the lists go, so they can drop their pointer to this manager.
  for (int32_t i = workers.getCount() - 1; i >= 0; --i) {
    if (PFrail<IWorker> worker = workers.getAt(i)) worker->detach(this);
  }
  workers.clear();
  managers.clear();
}

void CWorkerManager::work() {
  // Going backwards, a worker that removes itself shifts only those already run.
  for (int32_t i = workers.getCount() - 1; i >= 0; --i) {
    // A worker may remove itself or others while running.
    if (i >= workers.getCount()) continue;
    PFrail<IWorker> worker = workers.getAt(i);
    if (!worker) continue;
    try {
      worker->work();
    } catch (const std::exception& e) {
      reportUnhandledException("worker", &e);
    } catch (...) {
      reportUnhandledException("worker", nullptr);
    }
  }
}

void CWorkerManager::setManager(IWorkerManager* manager) { managers.add(manager); }

void CWorkerManager::detach(IWorkerManager* manager) { managers.remove(manager); }

void CWorkerManager::add(IWorker* worker, bool owned) {
  workers.add(worker, owned);
  recomputeInterval();
  worker->setManager(this);
}

void CWorkerManager::addWorker(IWorker* worker) { add(worker, false); }

void CWorkerManager::addWorkerOwned(IWorker* worker) { add(worker, true); }

void CWorkerManager::removeWorker(IWorker* worker) {
  // Keeps an owned worker alive until its entry is gone.
  PFrail<IWorker> keep(worker, true);
  worker->detach(this);
  workers.remove(worker);
  recomputeInterval();
}

void CWorkerManager::updateInterval(IWorker*) { recomputeInterval(); }

// Takes the greatest common divisor of the intervals, so 50 and 20 give 10. An interval of 0 asks
// for nothing; if all are 0, so is the tick.
void CWorkerManager::recomputeInterval() {
  int32_t t = 0;
  for (int32_t i = 0; i < workers.getCount(); ++i) {
    PFrail<IWorker> worker = workers.getAt(i);
    int32_t interval = worker ? worker->getInterval() : 0;
    if (interval == 0) continue;
    t = t == 0 ? interval : greatestCommonDivisor(t, interval);
    if (t < 2) {
      t = 1;
      break;
    }
  }
  // Set before the managers are told, since they read it back through getInterval.
  tick = t;
  for (int32_t i = managers.getCount() - 1; i >= 0; --i) {
    if (PFrail<IWorkerManager> manager = managers.getAt(i)) manager->updateInterval(this);
  }
}

} // namespace veko

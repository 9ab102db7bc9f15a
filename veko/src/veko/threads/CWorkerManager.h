#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/TFrailArray.h"
#include "veko/threads/IWorker.h"

namespace veko {

// Runs every worker on every call of work, whatever its interval: the tick
// only tells the owner of the outermost manager how often to call. A worker
// that wants a slower pace keeps its own time. No lock: lists are changed
// and run from one thread.
class CWorkerManager : public CObject, public virtual IWorkerManager {
public:
  CWorkerManager() = default;
  ~CWorkerManager() override;

  // A worker that throws is reported and the round goes on with the others.
  void work() override;
  int32_t getInterval() override { return tick; }
  void setManager(IWorkerManager* manager) override;
  void detach(IWorkerManager* manager) override;

  void addWorker(IWorker* worker) override;
  void addWorkerOwned(IWorker* worker) override;
  void removeWorker(IWorker* worker) override;
  void updateInterval(IWorker* changed) override;

  // Recomputes the tick and tells the managers that run this one.
  virtual void recomputeInterval();

protected:
  // For a derived manager that runs its workers its own way.
  int32_t getWorkerCount() const { return workers.getCount(); }
  PFrail<IWorker> getWorkerAt(int32_t index) const { return workers.getAt(index); }

private:
  void add(IWorker* worker, bool owned);

  TFrailArray<IWorker> workers;
  TFrailArray<IWorkerManager> managers;
  int32_t tick = 0;
};

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko {

class IWorkerManager;

// A job that is run again and again by a worker manager.
class IWorker : public virtual IBase {
public:
  virtual void work() = 0;
  // The wanted period in milliseconds; 0 states none.
  virtual int32_t getInterval() = 0;
  virtual void setManager(IWorkerManager* manager) = 0;
  // This manager no longer runs the worker.
  virtual void detach(IWorkerManager* manager) = 0;
};

// A worker that runs a list of workers; its own period is the greatest
// common divisor of theirs.
class IWorkerManager : public virtual IWorker {
public:
  // Without a reference: the worker must be removed before it dies.
  virtual void addWorker(IWorker* worker) = 0;
  virtual void addWorkerOwned(IWorker* worker) = 0;
  virtual void removeWorker(IWorker* worker) = 0;
  virtual void updateInterval(IWorker* changed) = 0;
};

} // namespace veko

#pragma once

#include "veko/base/P.h"
#include "veko/containers/CPartitionedBucket.h"
#include "veko/gui/system/IWindowSystem.h"
#include "veko/sync/IMutex.h"
#include "veko/threads/CWorkerManager.h"

namespace veko::gui {

// The half every window system shares: the registry of core-window
// factories by type name and the worker manager, both behind one recursive
// mutex, so they may be reached from any thread. Factories are called by
// their users outside the lock.
class CWindowSystemBase : public CWorkerManager, public virtual IWindowSystem {
public:
  CWindowSystemBase();
  ~CWindowSystemBase() override;

  void registerFactory(const String& name, IBase* factory) override;
  bool unregisterFactory(const String& name, IBase* factory) override;
  P<IBase> getFactory(const String& name) override;
  P<IBase> findFactory(const String& name) override;
  P<IEnum> getFactories(const String& name) override;

  void work() override;
  int32_t getInterval() override;
  void setManager(IWorkerManager* manager) override;
  void detach(IWorkerManager* manager) override;
  void addWorker(IWorker* worker) override;
  void addWorkerOwned(IWorker* worker) override;
  void removeWorker(IWorker* worker) override;
  void updateInterval(IWorker* changed) override;

protected:
  // The window system's lock, for the derived system's own guarded state.
  IMutex& getMutex() { return *mutex; }

private:
  P<CPartitionedBucket> registry;
  P<IMutex> mutex;
};

} // namespace veko::gui

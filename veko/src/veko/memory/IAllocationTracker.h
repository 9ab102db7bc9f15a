#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// Told of every report to the allocation tracker.
class IAllocationTrackerListener : public virtual IBase {
public:
  virtual void onAllocated(int32_t bytes) = 0;
  virtual void onFreed(int32_t bytes) = 0;
};

// A process-wide observation point: code reports the size of a buffer when
// it allocates it and again when it frees it; the tracker counts nothing
// and passes each report to its listeners, oldest first.
class IAllocationTracker : public virtual IBase {
public:
  virtual void allocated(int32_t bytes) = 0;
  virtual void freed(int32_t bytes) = 0;
  // Entered without a reference: the listener removes itself before it dies.
  virtual void addListener(IBase* listener) = 0;
  // Entered with a reference: the tracker keeps the listener alive.
  virtual void addListenerOwned(IBase* listener) = 0;
  // Removes the first entry of the listener; false when it was not entered.
  virtual bool removeListener(IBase* listener) = 0;
};

P<IAllocationTracker> getAllocationTracker();

} // namespace veko

#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/memory/IAllocationTracker.h"

namespace veko {

class IMutex;

class CAllocationTracker : public CObject, public virtual IAllocationTracker {
public:
  CAllocationTracker();
  ~CAllocationTracker() override;

  void allocated(int32_t bytes) override;
  void freed(int32_t bytes) override;
  void addListener(IBase* listener) override;
  void addListenerOwned(IBase* listener) override;
  bool removeListener(IBase* listener) override;

private:
  struct Entry {
    IBase* object;
    bool owned;
  };

  void tell(void (IAllocationTrackerListener::*report)(int32_t), int32_t bytes);
  void add(IBase* listener, bool owned);

  std::vector<Entry> listeners;
  // Reports come from every thread that allocates: the list is only read
  // and changed under this lock, and no listener is called while it is held.
  P<IMutex> lock;
};

} // namespace veko

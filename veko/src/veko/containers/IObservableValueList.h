#pragma once

#include "veko/containers/IValueList.h"
#include "veko/containers/IValueListListener.h"

namespace veko {

// A value list that tells its listeners about changes, newest first.
class IObservableValueList : public virtual IValueList {
public:
  // The list keeps an owned listener alive.
  virtual void addListenerOwned(IValueListListener* listener) = 0;
  // No reference: the listener removes itself before it dies.
  virtual void addListener(IValueListListener* listener) = 0;
  virtual bool removeListener(IValueListListener* listener) = 0;
  // copyFrom without notifications.
  virtual IObservableValueList& assign(const IValueList& other) = 0;
};

} // namespace veko

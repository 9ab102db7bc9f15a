#pragma once

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace veko {

class IObservableValueList;

// Told by an observable value list after each change; the name is the one
// its caller passed.
class IValueListListener : public virtual IBase {
public:
  virtual void onValueChanged(IObservableValueList* list, const String& name) = 0;
  virtual void onValueAdded(IObservableValueList* list, const String& name) = 0;
  virtual void onValueRemoved(IObservableValueList* list, const String& name) = 0;
  virtual void onListCleared(IObservableValueList* list) = 0;
};

} // namespace veko

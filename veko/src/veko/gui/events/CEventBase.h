#pragma once

#include "veko/base/CObject.h"
#include "veko/gui/events/IEvent.h"

namespace veko::gui {

// The counted source that every event keeps.
class CEventBase : public CObject, public virtual IEvent {
public:
  explicit CEventBase(IBase* source) : source(source) {}
  P<IBase> getSource() override { return source; }

private:
  P<IBase> source;
};

} // namespace veko::gui

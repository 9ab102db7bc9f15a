#pragma once

#include "portal/ICallbackData.h"
#include "veko/base/P.h"

namespace portal {

// Follows a portal's events; false stops the notification of the others
// and travels back to whoever reported the event.
class IPortalListener : public virtual veko::IBase {
public:
  virtual bool onPortalEvent(veko::P<ICallbackData> data) = 0;
};

} // namespace portal

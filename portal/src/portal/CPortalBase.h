#pragma once

#include <map>

#include "portal/IPortal.h"
#include "veko/base/CObject.h"
#include "veko/containers/TFrailArray.h"
#include "veko/sync/IMutex.h"

namespace portal {

// The property texts and the listener list that every portal shares, and
// the lock derived portals hold around their requests. Listeners added
// plainly are held without a reference; owned ones are kept.
class CPortalBase : public veko::CObject, public virtual IPortal {
public:
  CPortalBase();

  void setProperty(int32_t id, const veko::String& value) override;
  veko::String getProperty(int32_t id, const veko::String& defaultValue) override;
  void addListener(IPortalListener* listener) override;
  void addListenerOwned(IPortalListener* listener) override;
  bool removeListener(IPortalListener* listener) override;
  void removeAllListeners() override;

  // Tells the listeners in registration order (one added meanwhile is told
  // too); false as soon as one answers false.
  bool notifyListeners(veko::P<ICallbackData> data);

  // Transfer progress of the HTTP client (state 1 sending) as an event of
  // kind 2 (upload) or 1 (download) with the text; the listeners' answer
  // goes back.
  bool relayProgress(int32_t state, int64_t total, int64_t now, int64_t speed,
                     const veko::String& text = veko::String::fromLiteral(""));

  // The property's text; the empty text when it was never set.
  veko::String getTextProperty(int32_t id);
  // Whether a property was set (an empty text counts as set).
  bool isPropertySet(int32_t id);

protected:
  std::map<int32_t, veko::String> properties;
  veko::TFrailArray<IPortalListener> listeners;
  veko::P<veko::IMutex> lock;
};

} // namespace portal

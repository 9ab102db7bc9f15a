#pragma once

#include <map>
#include <vector>

#include "portal/IPortal.h"
#include "veko/base/CObject.h"

namespace portal {

// The property map and the listener list that every portal shares. Listeners
// added plainly are held without a reference ("frail"); owned ones are kept.
class CPortalBase : public veko::CObject, public virtual IPortal {
public:
  void setProperty(int32_t key, veko::IVariant* value) override;
  veko::P<veko::IVariant> getProperty(int32_t key, veko::IVariant* defaultValue) override;
  void addListener(IPortalListener* listener) override;
  void addListenerOwned(IPortalListener* listener) override;
  bool removeListener(IPortalListener* listener) override;
  void removeAllListeners() override;

  // The property as text; the empty text when absent.
  veko::String getTextProperty(int32_t key);

protected:
  struct SListener {
    IPortalListener* listener;
    veko::P<IPortalListener> owned;
  };
  std::map<int32_t, veko::P<veko::IVariant>> properties;
  std::vector<SListener> listeners;
};

} // namespace portal

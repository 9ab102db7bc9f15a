#include "portal/CPortalBase.h"

#include <algorithm>

namespace portal {

void CPortalBase::setProperty(int32_t key, veko::IVariant* value) { properties[key] = value; }

veko::P<veko::IVariant> CPortalBase::getProperty(int32_t key, veko::IVariant* defaultValue) {
  auto found = properties.find(key);
  return found == properties.end() ? veko::P<veko::IVariant>(defaultValue) : found->second;
}

veko::String CPortalBase::getTextProperty(int32_t key) {
  auto found = properties.find(key);
  if (found == properties.end() || !found->second) return veko::String::fromLiteral("");
  return found->second->toString();
}

void CPortalBase::addListener(IPortalListener* listener) { listeners.push_back(SListener{listener, nullptr}); }

void CPortalBase::addListenerOwned(IPortalListener* listener) {
  listeners.push_back(SListener{listener, veko::P<IPortalListener>(listener)});
}

bool CPortalBase::removeListener(IPortalListener* listener) {
  auto found = std::find_if(listeners.begin(), listeners.end(),
                            [listener](const SListener& entry) { return entry.listener == listener; });
  if (found == listeners.end()) return false;
  listeners.erase(found);
  return true;
}

void CPortalBase::removeAllListeners() { listeners.clear(); }

} // namespace portal

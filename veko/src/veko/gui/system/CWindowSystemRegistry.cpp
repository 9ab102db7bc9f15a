#include "veko/gui/system/CWindowSystemRegistry.h"

#include "veko/base/Cast.h"

namespace veko::gui {

CWindowSystemRegistry& CWindowSystemRegistry::instance() {
  // Never destroyed: window systems may be looked up while statics end.
  static CWindowSystemRegistry* registry = new CWindowSystemRegistry();
  return *registry;
}

void CWindowSystemRegistry::registerWindowSystem(const String& name, IWindowSystem* system) {
  std::lock_guard<std::mutex> lock(mutex);
  systems.set(name, P<IBase>(system));
}

bool CWindowSystemRegistry::unregisterWindowSystem(const String& name, IWindowSystem* system) {
  std::lock_guard<std::mutex> lock(mutex);
  P<IBase> current = systems.get(name);
  if (!current || castTo<IWindowSystem>(current.get()) != system) return false;
  return systems.remove(name);
}

P<IWindowSystem> CWindowSystemRegistry::findWindowSystem(const String& name) {
  std::lock_guard<std::mutex> lock(mutex);
  P<IBase> current = systems.get(name);
  return castTo<IWindowSystem>(current.get());
}

} // namespace veko::gui

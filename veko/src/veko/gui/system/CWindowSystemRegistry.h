#pragma once

#include <mutex>

#include "veko/base/P.h"
#include "veko/containers/CValueList.h"
#include "veko/gui/system/IWindowSystem.h"
#include "veko/text/String.h"

namespace veko::gui {

// The process-wide window systems by name; the back end enters its own as
// "default". Any thread.
class CWindowSystemRegistry {
public:
  static CWindowSystemRegistry& instance();

  // Replaces a system of the same name.
  void registerWindowSystem(const String& name, IWindowSystem* system);
  bool unregisterWindowSystem(const String& name, IWindowSystem* system);
  // Null when none is registered under the name.
  P<IWindowSystem> findWindowSystem(const String& name);

  static constexpr const char16_t* DefaultName = u"default";

private:
  CWindowSystemRegistry() = default;

  std::mutex mutex;
  CValueList systems{false};
};

} // namespace veko::gui

#pragma once

#include <vector>

#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko::gui::win32 {

class IWin32WindowSystem;

// The factories a window system registers, in their fixed order.
struct SNamedFactory {
  String name;
  P<IBase> factory;
};

// All 30 made before any is registered; a failure leaves nothing made.
std::vector<SNamedFactory> createCoreFactories(IWin32WindowSystem* windowSystem);

} // namespace veko::gui::win32

#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/gui/system/IWindowSystem.h"

namespace veko::gui {

// The process-wide window system: the singleton factory's IWindowSystem,
// which the back end's creator makes and enters in the registry as
// "default". Throws when no back end has installed a creator.
P<IWindowSystem> getWindowSystem();

// A length given for 96 dpi at the first display's dpi: value * dpi / 96 in
// 64 bits, truncated toward zero.
int32_t scaleToDisplayDpi(int32_t value);
// The same at a given dpi.
int32_t scaleToDpi(int32_t value, int32_t dpi);
// The first display's dpi (96 without displays), looked up once per process.
int32_t getDisplayDpi();

} // namespace veko::gui

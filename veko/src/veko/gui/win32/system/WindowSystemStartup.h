#pragma once

#include "veko/base/P.h"
#include "veko/gui/system/IWindowSystem.h"

namespace veko::gui::win32 {

// Makes the process's window system over GTK: GTK on an X11 display (a
// host's GTK kept), the loop source on the GUI thread's main context, the
// window system with its 30 factories, and GTK dialogs as the platform's
// message boxes. Throws CError naming the display when there is none; the
// message boxes then stay where they were (stderr).
P<IWindowSystem> createGtkWindowSystem();

// Installs createGtkWindowSystem as the toolkit's window-system factory,
// so getWindowSystem makes it on first use and enters it as "default".
void installGtkWindowSystem();

} // namespace veko::gui::win32

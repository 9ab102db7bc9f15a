#include "veko/gui/win32/system/WindowSystemStartup.h"

#include "veko/gui/system/WindowSystem.h"
#include "veko/gui/win32/controls/CMessageBox.h"
#include "veko/gui/win32/system/CWindowSystem.h"
#include "veko/gui/win32/loop/GLibLoop.h"
#include "veko/gui/win32/system/GtkDisplay.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::gui::win32 {

P<IWindowSystem> createGtkWindowSystem() {
  ensureGtkStarted();
  // False when the thread has it already (a second window system).
  installGLibLoop();
  P<CWindowSystem> system;
  createCWindowSystem(system)->registerFactories();
  // With a display there, the platform's message boxes are dialogs.
  installMessageBoxHandler();
  return system;
}

void installGtkWindowSystem() { setWindowSystemFactory(&createGtkWindowSystem); }

} // namespace veko::gui::win32

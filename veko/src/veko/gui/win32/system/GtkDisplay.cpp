#include "veko/gui/win32/system/GtkDisplay.h"

#include <cstdlib>

#include "veko/errors/CException.h"
#include "veko/text/Localize.h"

namespace veko::gui::win32 {

void ensureGtkStarted() {
  // A display that exists means GTK runs: ours from an earlier call, or a
  // host's, whose back end and arguments are its own.
  if (gdk_display_get_default()) return;
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr) || !gdk_display_get_default()) {
    const char* name = std::getenv("DISPLAY");
    String text = localize("veko.gui.win32.NoDisplayError",
                           "No X11 display could be opened (DISPLAY='%DISPLAY%'): the window toolkit needs one.");
    throw CError(text.replace(String::fromLiteral("%DISPLAY%"), String::fromUTF8(name ? name : "")));
  }
}

GdkDisplay* getGtkDisplay() { return gdk_display_get_default(); }

} // namespace veko::gui::win32

#pragma once

#include <gtk/gtk.h>

namespace veko::gui::win32 {

// GTK on the calling thread (the GUI thread): GDK is asked for its X11 back
// end before GTK opens a display, because editors embed over XEmbed; a host
// that runs GTK already keeps its own set-up. Idempotent. Throws CError
// "No X11 display could be opened ..." naming $DISPLAY when there is none.
void ensureGtkStarted();

// The default display once GTK runs; null before.
GdkDisplay* getGtkDisplay();

} // namespace veko::gui::win32

#pragma once

#include <gtk/gtk.h>

namespace ced {

// The editor's wx windows live in a GTK window of wx's own whose X window
// sits inside the host's plug. The host's socket hands keyboard focus and
// key presses to the plug only: this passes them on to wx's window, and a
// click that focuses a control inside asks the host for the keyboard.
void bridgePlugKeyboard(GtkWidget* plug, GtkWidget* inner);

} // namespace ced

#include "ced/embed/HostDialogs.h"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ced {

namespace {

bool hasWmState(Display* display, Window window, Atom wmState) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  const int read =
      XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &left, &data);
  if (data) XFree(data);
  return read == Success && type != None;
}

// The window the manager manages that holds the window, or the window
// itself: the outermost one on the way to the root that carries WM_STATE,
// the mark the manager puts on its clients; without a manager the root's
// child on that way. None when the window is gone.
Window managedToplevelAround(Display* display, Window window) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  Window managed = None, belowRoot = None;
  for (Window at = window; at != None;) {
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    if (hasWmState(display, at, wmState)) managed = at;
    if (parent == root) {
      belowRoot = at;
      break;
    }
    at = parent;
  }
  return managed != None ? managed : belowRoot;
}

void repointTransient(GtkWindow* window) {
  GtkWindow* parent = gtk_window_get_transient_for(window);
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
  GdkWindow* parentWindow = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
  if (!own || !parentWindow || !GDK_IS_X11_WINDOW(own) || !GDK_IS_X11_WINDOW(parentWindow)) return;
  GdkDisplay* gdkDisplay = gdk_window_get_display(own);
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  const Window parentId = GDK_WINDOW_XID(parentWindow);
  // The host's windows may go at any time, also those of another program.
  gdk_x11_display_error_trap_push(gdkDisplay);
  const Window toplevel = managedToplevelAround(display, parentId);
  if (toplevel != None && toplevel != parentId) XSetTransientForHint(display, GDK_WINDOW_XID(own), toplevel);
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

// Before the window's own map handler maps its X window: the manager reads
// the parent as it takes the window.
gboolean onMap(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
  if (GTK_IS_WINDOW(widget) && !GTK_IS_PLUG(widget) &&
      gtk_window_get_window_type(GTK_WINDOW(widget)) == GTK_WINDOW_TOPLEVEL)
    repointTransient(GTK_WINDOW(widget));
  return TRUE;
}

} // namespace

void keepDialogsOverTheHost() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The class holds the signal's id from now on.
  g_type_class_ref(GTK_TYPE_WINDOW);
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, &onMap, nullptr, nullptr);
}

} // namespace ced

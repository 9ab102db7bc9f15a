// How the window manager keeps the windows of the editor and its host over
// one another, as the X server has it.
#pragma once

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace guitest {

// The X window of a GTK toplevel; None before it is realised.
inline Window xWindowOf(GtkWidget* window) {
  GdkWindow* own = window ? gtk_widget_get_window(window) : nullptr;
  return own ? GDK_WINDOW_XID(own) : None;
}

inline Display* xDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The window the manager keeps the window over (WM_TRANSIENT_FOR).
inline Window transientFor(GtkWidget* window) {
  Window parent = None;
  if (!XGetTransientForHint(xDisplay(), xWindowOf(window), &parent)) return None;
  return parent;
}

// Whether the manager stacks the upper window above the lower one, as its
// list of the clients from bottom to top says.
inline bool stackedAbove(Window upper, Window lower) {
  Display* display = xDisplay();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                         0, 1024, False, XA_WINDOW, &type, &format, &count, &left, &data) != Success)
    return false;
  const auto* windows = reinterpret_cast<const Window*>(data);
  long upperAt = -1, lowerAt = -1;
  for (unsigned long i = 0; windows && i < count; ++i) {
    if (windows[i] == upper) upperAt = long(i);
    if (windows[i] == lower) lowerAt = long(i);
  }
  if (data) XFree(data);
  return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// Whether the manager has framed the window: a title bar above it.
inline bool framedByTheManager(GtkWidget* window) {
  GdkWindow* own = window && gtk_widget_get_mapped(window) ? gtk_widget_get_window(window) : nullptr;
  if (!own) return false;
  GdkRectangle frame;
  gdk_window_get_frame_extents(own, &frame);
  int x = 0, y = 0;
  gdk_window_get_origin(own, &x, &y);
  return y - frame.y >= 10;
}

} // namespace guitest

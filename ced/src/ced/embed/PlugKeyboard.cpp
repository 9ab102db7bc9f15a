#include "ced/embed/PlugKeyboard.h"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

namespace ced {

namespace {

// The XEmbed message by which an embedded window asks for the keyboard.
constexpr long XembedRequestFocus = 3;

// A socket of the same program takes the plug as its child widget and
// leaves XEmbed messages unread.
GtkWidget* socketInProgram(GtkWidget* plug) {
  GtkWidget* parent = gtk_widget_get_parent(plug);
  return parent && GTK_IS_SOCKET(parent) ? parent : nullptr;
}

void askHostForKeyboard(GtkWidget* plug) {
  if (GtkWidget* socket = socketInProgram(plug)) {
    if (gtk_widget_has_focus(socket)) return;
    // A socket takes the focus only while it may, as it does for a plug's request.
    gtk_widget_set_can_focus(socket, TRUE);
    gtk_widget_grab_focus(socket);
    gtk_widget_set_can_focus(socket, FALSE);
    return;
  }
  GdkWindow* socket = gtk_plug_get_socket_window(GTK_PLUG(plug));
  if (!socket || !GDK_IS_X11_WINDOW(socket)) return;
  Display* display = GDK_WINDOW_XDISPLAY(socket);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(socket);
  event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(gtk_get_current_event_time());
  event.xclient.data.l[1] = XembedRequestFocus;
  gdk_x11_display_error_trap_push(gdk_window_get_display(socket));
  XSendEvent(display, GDK_WINDOW_XID(socket), False, NoEventMask, &event);
  gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(socket));
}

// A click put the focus on a control inside: the host hands over the keyboard.
// Focus moved by the program itself (a new page) leaves the host's keyboard alone.
void onInnerFocus(GtkWindow*, GtkWidget* focus, gpointer plug) {
  GdkEvent* current = gtk_get_current_event();
  const bool clicked = current && current->type == GDK_BUTTON_PRESS;
  if (current) gdk_event_free(current);
  if (focus && clicked) askHostForKeyboard(GTK_WIDGET(plug));
}

void tellFocus(GtkWidget* inner, bool in) {
  GdkWindow* window = gtk_widget_get_window(inner);
  if (!window) return;
  GdkEvent* change = gdk_event_new(GDK_FOCUS_CHANGE);
  change->focus_change.window = GDK_WINDOW(g_object_ref(window));
  change->focus_change.send_event = TRUE;
  change->focus_change.in = in ? TRUE : FALSE;
  gtk_widget_send_focus_change(inner, change);
  gdk_event_free(change);
}

// The plug of another program's socket gained or lost the keyboard.
void onPlugFocus(GObject* plug, GParamSpec*, gpointer inner) {
  tellFocus(GTK_WIDGET(inner), gtk_window_has_toplevel_focus(GTK_WINDOW(plug)));
}

// A socket of this program gained or lost the keyboard.
gboolean onSocketFocus(GtkWidget*, GdkEventFocus* event, gpointer inner) {
  tellFocus(GTK_WIDGET(inner), event->in);
  return FALSE;
}

// A key for the plug, sent by another program's socket or reaching a socket
// of this program: it goes to wx's focused control.
gboolean onPlugKey(GtkWidget*, GdkEventKey* key, gpointer inner) {
  return gtk_window_propagate_key_event(GTK_WINDOW(inner), key);
}

} // namespace

void bridgePlugKeyboard(GtkWidget* plug, GtkWidget* inner) {
  if (!GTK_IS_PLUG(plug) || !GTK_IS_WINDOW(inner)) return;
  // Each connection ends with the object on the other side.
  g_signal_connect_object(inner, "set-focus", G_CALLBACK(onInnerFocus), plug, GConnectFlags(0));
  g_signal_connect_object(plug, "key-press-event", G_CALLBACK(onPlugKey), inner, GConnectFlags(0));
  g_signal_connect_object(plug, "key-release-event", G_CALLBACK(onPlugKey), inner, GConnectFlags(0));
  if (GtkWidget* socket = socketInProgram(plug)) {
    g_signal_connect_object(socket, "focus-in-event", G_CALLBACK(onSocketFocus), inner, GConnectFlags(0));
    g_signal_connect_object(socket, "focus-out-event", G_CALLBACK(onSocketFocus), inner, GConnectFlags(0));
    g_signal_connect_object(socket, "key-press-event", G_CALLBACK(onPlugKey), inner, GConnectFlags(0));
    g_signal_connect_object(socket, "key-release-event", G_CALLBACK(onPlugKey), inner, GConnectFlags(0));
  } else {
    g_signal_connect_object(plug, "notify::has-toplevel-focus", G_CALLBACK(onPlugFocus), inner, GConnectFlags(0));
  }
}

} // namespace ced

/* A host window in a process of its own: a field of the host's, which holds
 * the keyboard first, above a GtkSocket for an embedded editor of another
 * process. Writes the socket's window id on a line of its own and the
 * window's on the next, then "focus" each time the socket gains the
 * keyboard; ends when its window closes or its standard input does. */
#include <stdio.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

static gboolean keepSocket(GtkSocket* socket, gpointer data) {
  (void)socket;
  (void)data;
  return TRUE;
}

static gboolean onFocus(GtkWidget* widget, GdkEvent* event, gpointer data) {
  (void)widget;
  (void)event;
  (void)data;
  printf("focus\n");
  fflush(stdout);
  return FALSE;
}

static gboolean onInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
  (void)channel;
  (void)condition;
  (void)data;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Socket host");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 560);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_add(GTK_CONTAINER(window), column);
  GtkWidget* field = gtk_entry_new();
  gtk_box_pack_start(GTK_BOX(column), field, FALSE, FALSE, 0);
  GtkWidget* socket = gtk_socket_new();
  gtk_widget_set_hexpand(socket, TRUE);
  gtk_widget_set_vexpand(socket, TRUE);
  gtk_box_pack_start(GTK_BOX(column), socket, TRUE, TRUE, 0);
  g_signal_connect(socket, "plug-removed", G_CALLBACK(keepSocket), NULL);
  g_signal_connect(socket, "focus-in-event", G_CALLBACK(onFocus), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, onInput, NULL);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(field);
  printf("%lu\n", (unsigned long)gtk_socket_get_id(GTK_SOCKET(socket)));
  printf("%lu\n", (unsigned long)GDK_WINDOW_XID(gtk_widget_get_window(window)));
  fflush(stdout);
  gtk_main();
  g_io_channel_unref(input);
  return 0;
}

// Where a walk finds the entries of the pop-up menus the editor shows.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "support/WxUserInput.h"

namespace guitest {

// Whether a label below the widget shows the text (wx puts a menu item's
// text in a label of its own).
inline bool showsLabel(GtkWidget* widget, const std::string& text) {
  if (GTK_IS_LABEL(widget)) return text == gtk_label_get_text(GTK_LABEL(widget));
  bool shows = false;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !shows; child = child->next)
      shows = showsLabel(static_cast<GtkWidget*>(child->data), text);
    g_list_free(children);
  }
  return shows;
}

// The item with the label of a pop-up menu that shows.
inline GtkWidget* menuItem(const std::string& label) {
  return wxtest::findShown([&](GtkWidget* widget) {
    return GTK_IS_MENU_ITEM(widget) && GTK_IS_MENU(gtk_widget_get_parent(widget)) && showsLabel(widget, label);
  });
}

} // namespace guitest

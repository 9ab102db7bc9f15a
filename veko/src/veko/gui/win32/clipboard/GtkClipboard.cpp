/*
 * Joins the in-process clipboard to GTK's. Setting an object stores it in-process first, then
 * offers it to other programs through a heap-allocated SHold whose data onGet renders on request.
 * currentHold is non-null while GTK holds our offer, and getClipboardDataObject uses it to choose
 * between the in-process object and reading URIs and text from GTK.
 */
#include "veko/gui/win32/clipboard/GtkClipboard.h"

#include <gtk/gtk.h>

#include "veko/gui/win32/dnd/DataTargets.h"
#include "veko/win32/dataobjects/InProcessClipboard.h"

namespace veko::gui::win32 {

namespace {

// The data object GTK serves while we hold the selection; GTK's clear
// callback ends the hold when another program takes the clipboard.
struct SHold {
  P<veko::win32::IDataObject> data;
};
SHold* currentHold = nullptr;

GtkClipboard* systemClipboard() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

void onGet(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer user) {
  auto* hold = static_cast<SHold*>(user);
  if (hold->data) targets::fillSelection(*hold->data, selection, info);
}

void onClear(GtkClipboard*, gpointer user) {
  auto* hold = static_cast<SHold*>(user);
  // When our own content is replaced, this runs before the new hold is stored in currentHold.
  if (currentHold == hold) currentHold = nullptr;
  delete hold;
}

} // namespace

void setClipboardDataObject(veko::win32::IDataObject* dataObject) {
  veko::win32::setClipboardDataObject(dataObject);
  GtkClipboard* clipboard = systemClipboard();
  // Without a display only the in-process clipboard is used.
  if (!clipboard) return;
  if (!dataObject) {
    // Another program's content is left alone; clearing ours runs onClear, which resets
    // currentHold.
    if (currentHold) gtk_clipboard_clear(clipboard);
    return;
  }
  GtkTargetList* list = targets::createTargetList(*dataObject);
  gint count = 0;
  GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
  auto* hold = new SHold{P<veko::win32::IDataObject>(dataObject)};
  // Replacing our own content calls onClear for the old hold first.
  if (gtk_clipboard_set_with_data(clipboard, entries, static_cast<guint>(count), onGet, onClear, hold)) {
    currentHold = hold;
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  } else {
    // GTK does not call onClear for a refused offer, so the hold is freed here.
    delete hold;
  }
  gtk_target_table_free(entries, count);
  gtk_target_list_unref(list);
}

P<veko::win32::IDataObject> getClipboardDataObject() {
  GtkClipboard* clipboard = systemClipboard();
  if (!clipboard || currentHold) return veko::win32::getClipboardDataObject();
  std::vector<std::string> uris;
  // The wait calls run the main loop, so other events may be handled before they return.
  if (gtk_clipboard_wait_is_uris_available(clipboard)) {
    gchar** list = gtk_clipboard_wait_for_uris(clipboard);
    for (gchar** p = list; p && *p; ++p) uris.emplace_back(*p);
    g_strfreev(list);
  }
  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  P<veko::win32::IDataObject> incoming = targets::createIncomingDataObject(uris, text);
  g_free(text);
  return incoming;
}

void clearClipboard() { setClipboardDataObject(nullptr); }

bool isClipboardOwner() { return currentHold != nullptr; }

} // namespace veko::gui::win32

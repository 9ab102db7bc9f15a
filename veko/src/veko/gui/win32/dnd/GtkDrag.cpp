/*
 * Turns GTK's signal-driven drag into a blocking call. run creates a hidden source widget,
 * connects the handlers to one SDragState on its own stack, begins the drag and iterates the main
 * context until onEnd sets the flag. Meanwhile the handlers render data on request, note a failure
 * and pass on action changes. As they all point at that stack object, they have to be disconnected
 * before run returns.
 */
#include "veko/gui/win32/dnd/GtkDrag.h"

#include <gtk/gtk.h>

#include "veko/gui/win32/dnd/DataTargets.h"

namespace veko::gui::win32 {

namespace {

// Both pointers are borrowed from run's arguments and are valid only while run is on the stack.
struct SDragState {
  veko::win32::IDataObject* data;
  const CGtkDrag::Feedback* feedback;
  bool ended = false;
  bool failed = false;
};

void onDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint, gpointer user) {
  auto* state = static_cast<SDragState*>(user);
  targets::fillSelection(*state->data, selection, info);
}

gboolean onFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer user) {
  static_cast<SDragState*>(user)->failed = true;
  // No fly-back animation: the drag is over for the caller at once.
  return TRUE;
}

void onEnd(GtkWidget*, GdkDragContext*, gpointer user) { static_cast<SDragState*>(user)->ended = true; }

void onActionChanged(GdkDragContext*, GdkDragAction action, gpointer user) {
  auto* state = static_cast<SDragState*>(user);
  if (*state->feedback) (*state->feedback)(CGtkDrag::toEffect(action));
}

// Translates a whole mask, where toEffect takes a single action: 3 becomes copy and move together.
GdkDragAction toActions(int32_t effects) {
  int actions = 0;
  if (effects & 1) actions |= GDK_ACTION_COPY;
  if (effects & 2) actions |= GDK_ACTION_MOVE;
  if (effects & 4) actions |= GDK_ACTION_LINK;
  return static_cast<GdkDragAction>(actions);
}

} // namespace

uint32_t CGtkDrag::toXButton(int32_t buttonCode) {
  static const uint32_t buttons[] = {1, 3, 2, 8, 9};
  return buttonCode >= 0 && buttonCode < 5 ? buttons[buttonCode] : 0;
}

int32_t CGtkDrag::toEffect(uint32_t action) {
  switch (action) {
  case GDK_ACTION_COPY: return 1;
  case GDK_ACTION_MOVE: return 2;
  case GDK_ACTION_LINK: return 4;
  default: return 0;
  }
}

int32_t CGtkDrag::run(veko::win32::IDataObject& data, int32_t buttonCode, int32_t allowedEffects,
                      const Feedback& feedback) {
  SDragState state{&data, &feedback};
  // GTK drags from a widget: an input-only one of our own stands in for
  // the window the drag came from.
  GtkWidget* source = gtk_invisible_new();
  // Our own reference keeps the widget object valid through gtk_widget_destroy, until the unref at
  // the end.
  g_object_ref_sink(source);
  gtk_widget_show(source);
  g_signal_connect(source, "drag-data-get", G_CALLBACK(onDataGet), &state);
  g_signal_connect(source, "drag-failed", G_CALLBACK(onFailed), &state);
  g_signal_connect(source, "drag-end", G_CALLBACK(onEnd), &state);
  GtkTargetList* list = targets::createTargetList(data);
  GdkDragContext* context = gtk_drag_begin_with_coordinates(source, list, toActions(allowedEffects & 7),
                                                            static_cast<gint>(toXButton(buttonCode)), nullptr, -1, -1);
  gtk_target_list_unref(list);
  int32_t effect = 0;
  // If GTK starts no drag, the wait is skipped, the effect stays 0 and the cleanup below still
  // runs.
  if (context) {
    // GTK may drop its reference when the drag ends, yet the context is still read after the loop.
    g_object_ref(context);
    gulong changed = g_signal_connect(context, "action-changed", G_CALLBACK(onActionChanged), &state);
    while (!state.ended) g_main_context_iteration(nullptr, TRUE);
    if (!state.failed && gdk_drag_drop_succeeded(context))
      effect = toEffect(gdk_drag_context_get_selected_action(context));
    g_signal_handler_disconnect(context, changed);
    g_object_unref(context);
  }
  g_signal_handlers_disconnect_by_data(source, &state);
  gtk_widget_destroy(source);
  g_object_unref(source);
  return effect;
}

} // namespace veko::gui::win32

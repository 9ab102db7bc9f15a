// How a walk waits for the program: until a condition holds, until the
// screen shows what the program has to draw.
#pragma once

#include <gtk/gtk.h>
#include <wx/app.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "support/WxUserInput.h"

namespace guitest {

// Runs the loop until the condition holds, sleeping while nothing comes;
// false when the deadline passed.
inline bool loopUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  return wxtest::pumpUntil(condition, deadline);
}

// Runs the loop until what is due is on the screen: the events that have
// come are handled, a redraw of every shown window has gone through its
// children, and the X server has done the drawing. False when a window was
// not drawn within the deadline.
inline bool drawnThrough(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto drained = [] {
    loopUntil([] { return !g_main_context_pending(nullptr); }, std::chrono::seconds(5));
  };
  drained();
  struct SWindow {
    GtkWidget* window;
    gulong handler;
    bool drawn = false;
  };
  std::vector<std::unique_ptr<SWindow>> windows;
  GList* tops = gtk_window_list_toplevels();
  for (GList* top = tops; top; top = top->next) {
    auto* window = static_cast<GtkWidget*>(top->data);
    if (!gtk_widget_get_mapped(window)) continue;
    auto own = std::make_unique<SWindow>(SWindow{window, 0});
    // After the window's own handler: its children are drawn by then.
    own->handler = g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) {
                                            static_cast<SWindow*>(data)->drawn = true;
                                            return FALSE;
                                          }),
                                          own.get());
    g_object_ref(window);
    gtk_widget_queue_draw(window);
    windows.push_back(std::move(own));
  }
  g_list_free(tops);
  const bool all = loopUntil(
      [&] {
        for (const auto& own : windows)
          if (!own->drawn && gtk_widget_get_mapped(own->window)) return false;
        return true;
      },
      deadline);
  for (const auto& own : windows) {
    g_signal_handler_disconnect(own->window, own->handler);
    g_object_unref(own->window);
  }
  drained();
  gdk_display_sync(gdk_display_get_default());
  return all;
}

} // namespace guitest

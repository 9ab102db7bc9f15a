#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

// Where a dialog lies against the window it belongs over, as the window
// manager has put them on the screen.
namespace wxtest {

// The window's place on the screen with the manager's frame around it, as
// the X server has it now; empty when the window is not on the display.
inline GdkRectangle frameOnScreen(GtkWidget* window) {
  GdkRectangle frame{0, 0, 0, 0};
  GdkWindow* own = window && gtk_widget_get_mapped(window) ? gtk_widget_get_window(window) : nullptr;
  if (!own) return frame;
  gdk_display_sync(gdk_window_get_display(own));
  gdk_window_get_frame_extents(own, &frame);
  return frame;
}

inline std::string placeText(const GdkRectangle& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// Whether the window lies over the parent as a dialog does: its middle no
// more than an eighth of the parent's size from the parent's middle, or as
// near as the parent's monitor lets it come (a window as large as the
// screen). A window whose middle only falls somewhere inside the parent is
// not over it: a large dialog at the screen's corner has its middle inside
// a small parent.
inline ::testing::AssertionResult liesOver(GtkWidget* window, GtkWidget* parent) {
  const GdkRectangle own = frameOnScreen(window), over = frameOnScreen(parent);
  if (own.width <= 0 || over.width <= 0) return ::testing::AssertionFailure() << "not on the display";
  GdkRectangle area = over;
  GdkDisplay* display = gtk_widget_get_display(parent);
  if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(parent)))
    gdk_monitor_get_workarea(monitor, &area);
  // Along one axis: near the middle, or at the edge of the work area that
  // keeps it from coming nearer.
  const auto near = [](int start, int size, int parentStart, int parentSize, int areaStart, int areaSize) {
    const int away = start + size / 2 - (parentStart + parentSize / 2);
    if (std::abs(away) <= parentSize / 8) return true;
    return away < 0 ? start + size >= areaStart + areaSize : start <= areaStart;
  };
  if (near(own.x, own.width, over.x, over.width, area.x, area.width) &&
      near(own.y, own.height, over.y, over.height, area.y, area.height))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at " << placeText(own) << ", not over the window at " << placeText(over)
                                       << " (work area " << placeText(area) << ")";
}

} // namespace wxtest

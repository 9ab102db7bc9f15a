#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

// Helpers of the tests that open real windows: a display (the Xvfb that
// scripts/test starts), pumping the GLib main context with a deadline, and
// screenshots left in the build folder for a reviewer.
namespace veko::test::gtk {

using Clock = std::chrono::steady_clock;

// Why no display can be used with this DISPLAY value, or "" when one may.
inline std::string displayProblem(const char* display) {
  if (!display || !*display) return "no X display: run the tests through scripts/test (DISPLAY is not set)";
  return "";
}

// GTK on the X11 display of DISPLAY, started once per process. Use as
// ASSERT_TRUE(requireDisplay()): without one the test fails, saying so.
inline ::testing::AssertionResult requireDisplay() {
  std::string problem = displayProblem(std::getenv("DISPLAY"));
  if (!problem.empty()) return ::testing::AssertionFailure() << problem;
  static const bool opened = [] {
    gdk_set_allowed_backends("x11");
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  if (!opened) {
    return ::testing::AssertionFailure() << "no X display: cannot open DISPLAY=" << std::getenv("DISPLAY")
                                         << "; run the tests through scripts/test";
  }
  return ::testing::AssertionSuccess();
}

// Dispatches what the default main context has ready, without waiting.
inline void pumpPending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Iterates the default main context until the condition holds or the
// deadline passes; true when it holds. The context is woken every few
// milliseconds, so a condition another thread makes true is seen too. The
// deadline is one a loaded machine keeps; a condition met ends it at once.
inline bool pumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  Clock::time_point deadline = Clock::now() + timeout;
  guint tick = g_timeout_add(5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool met = condition();
  while (!met && Clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    met = condition();
  }
  g_source_remove(tick);
  return met;
}

// Shows a top-level window and waits until it is mapped and has drawn once;
// the first window of a process on a loaded machine takes long.
inline ::testing::AssertionResult showAndWait(GtkWidget* window,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  bool drawn = false;
  gulong handler = g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                                            *static_cast<bool*>(flag) = true;
                                            return FALSE;
                                          }),
                                          &drawn);
  gtk_widget_show_all(window);
  bool ok = pumpUntil([&] { return drawn && gtk_widget_get_mapped(window); }, timeout);
  g_signal_handler_disconnect(window, handler);
  if (!ok)
    return ::testing::AssertionFailure() << "the window was not mapped and drawn in time (mapped "
                                         << gtk_widget_get_mapped(window) << ", drawn " << drawn << ")";
  gdk_display_sync(gtk_widget_get_display(window));
  pumpPending();
  return ::testing::AssertionSuccess();
}

// Has the widget drawn again and waits until it did, so that a screenshot
// taken next shows what it shows now.
inline bool redrawAndWait(GtkWidget* widget, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  int draws = 0;
  gulong handler = g_signal_connect_after(widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer count) -> gboolean {
                                            ++*static_cast<int*>(count);
                                            return FALSE;
                                          }),
                                          &draws);
  gtk_widget_queue_draw(widget);
  bool drawn = pumpUntil([&] { return draws > 0; }, timeout);
  g_signal_handler_disconnect(widget, handler);
  if (drawn) gdk_display_sync(gtk_widget_get_display(widget));
  return drawn;
}

// The folder CMake hands the tests for their screenshots.
inline std::string screenshotFolder() {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  return folder ? folder : "";
}

// Saves an area of what a GdkWindow shows now as
// $BRINDLEX_SCREENSHOTS/<name>.png.
inline ::testing::AssertionResult saveScreenshot(GdkWindow* window, const std::string& name, int x, int y, int width,
                                                 int height) {
  std::string folder = screenshotFolder();
  if (folder.empty()) return ::testing::AssertionFailure() << "BRINDLEX_SCREENSHOTS is not set";
  if (!window) return ::testing::AssertionFailure() << "no GdkWindow for screenshot " << name;
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, x, y, width, height);
  if (!pixbuf) return ::testing::AssertionFailure() << "could not read the pixels for screenshot " << name;
  std::string path = folder + "/" + name + ".png";
  GError* error = nullptr;
  bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr) != FALSE;
  g_object_unref(pixbuf);
  if (!saved) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return ::testing::AssertionFailure() << "could not save " << path << ": " << message;
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult saveScreenshot(GdkWindow* window, const std::string& name) {
  if (!window) return ::testing::AssertionFailure() << "no GdkWindow for screenshot " << name;
  return saveScreenshot(window, name, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
}

// A widget without a GdkWindow of its own is cut out of its parent's.
inline ::testing::AssertionResult saveScreenshot(GtkWidget* widget, const std::string& name) {
  if (!widget || !gtk_widget_get_realized(widget)) {
    return ::testing::AssertionFailure() << "screenshot " << name << " of a widget that is not realized";
  }
  GdkWindow* window = gtk_widget_get_window(widget);
  if (gtk_widget_get_has_window(widget)) return saveScreenshot(window, name);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return saveScreenshot(window, name, a.x, a.y, a.width, a.height);
}

} // namespace veko::test::gtk

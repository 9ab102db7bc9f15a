#include "GtkWinSupport.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <sys/stat.h>

#include <cstdlib>

#include "veko/gui/win32/system/GtkDisplay.h"

namespace gtkwin_test {

namespace {

Display* xDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

std::string screenshotFolder() {
  const char* env = std::getenv("BRINDLEX_SCREENSHOTS");
  std::string folder = env && *env ? env : VEKO_TEST_SCREENSHOT_DIR;
  mkdir(folder.c_str(), 0755);
  return folder;
}

} // namespace

bool startDisplay() {
  try {
    veko::gui::win32::ensureGtkStarted();
    return true;
  } catch (...) {
    return false;
  }
}

bool pumpUntil(const std::function<bool()>& done, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // A wake-up source so the iteration can block and still see the deadline.
  guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool ok = done();
  while (!ok && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    ok = done();
  }
  g_source_remove(tick);
  return ok;
}

void pumpIdle() {
  gdk_display_sync(gdk_display_get_default());
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool showAndWait(GtkWidget* window, int x, int y) {
  bool drawn = false;
  gulong id = g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer user) -> gboolean {
                                       *static_cast<bool*>(user) = true;
                                       return FALSE;
                                     }),
                                     &drawn);
  gtk_window_move(GTK_WINDOW(window), x, y);
  gtk_widget_show_all(window);
  bool ok = pumpUntil([&] { return drawn && gtk_widget_get_mapped(window); });
  g_signal_handler_disconnect(window, id);
  pumpIdle();
  return ok;
}

std::string screenshot(GtkWidget* window, const std::string& name) {
  GdkWindow* root = gdk_get_default_root_window();
  int x = 0, y = 0, w = gdk_window_get_width(root), h = gdk_window_get_height(root);
  if (window && gtk_widget_get_window(window)) {
    GdkWindow* own = gtk_widget_get_window(window);
    gdk_window_get_origin(own, &x, &y);
    w = gdk_window_get_width(own);
    h = gdk_window_get_height(own);
  }
  pumpIdle();
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(root, x, y, w, h);
  std::string path = screenshotFolder() + "/" + name + ".png";
  if (pixels) {
    gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixels);
  }
  return path;
}

uint32_t screenPixel(int x, int y) {
  GdkPixbuf* pixel = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  if (!pixel) return 0xFFFFFFFF;
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  g_object_unref(pixel);
  return rgb;
}

void fakeMotion(int x, int y) {
  XTestFakeMotionEvent(xDisplay(), -1, x, y, CurrentTime);
  XFlush(xDisplay());
}

void fakeButton(unsigned button, bool press) {
  XTestFakeButtonEvent(xDisplay(), button, press, CurrentTime);
  XFlush(xDisplay());
}

void fakeKey(unsigned keysym, bool press) {
  XTestFakeKeyEvent(xDisplay(), XKeysymToKeycode(xDisplay(), keysym), press, CurrentTime);
  XFlush(xDisplay());
}

} // namespace gtkwin_test

// fontconfig keeps its configuration caches until the process ends; they
// are made once and are no leak of ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

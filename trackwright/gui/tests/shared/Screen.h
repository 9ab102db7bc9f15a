// The whole screen for a person to look at.
#pragma once

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace guitest {

// The whole screen as $BRINDLEX_SCREENSHOTS/<name>.png, when that is set:
// the host with the windows of the editor over it, as the window manager
// stacks them.
inline void saveScreen(const std::string& name) {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  if (!folder || !*folder) return;
  gdk_display_sync(gdk_display_get_default());
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* screen =
      gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
  if (!screen) return;
  std::filesystem::create_directories(folder);
  gdk_pixbuf_save(screen, (std::string(folder) + "/" + name + ".png").c_str(), "png", nullptr, nullptr);
  g_object_unref(screen);
}

} // namespace guitest

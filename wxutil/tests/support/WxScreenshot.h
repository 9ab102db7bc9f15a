#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/window.h>

// Screenshots for people to look at: each test that draws or shows something
// leaves <name>.png in $BRINDLEX_SCREENSHOTS.
namespace wxtest {

// What the display shows of a GTK widget (its own area, children included),
// read back through GDK; empty when it is not on the display. For the
// toolkit's own windows, such as its message and print dialogs.
inline wxImage screenImage(GtkWidget* widget) {
  GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!gdkWindow || !gdk_window_is_viewable(gdkWindow)) return {};
  gdk_display_sync(gdk_window_get_display(gdkWindow));
  int x = 0, y = 0;
  int width = gdk_window_get_width(gdkWindow), height = gdk_window_get_height(gdkWindow);
  // A widget drawing into its parent's GDK window covers only its allocation there.
  if (!gtk_widget_get_has_window(widget)) {
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    x = area.x;
    y = area.y;
    width = area.width;
    height = area.height;
  }
  if (width <= 0 || height <= 0) return {};
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdkWindow, x, y, width, height);
  if (!pixbuf) return {};
  wxImage image(width, height, false);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  unsigned char* out = image.GetData();
  for (int row = 0; row < height; ++row) {
    const guchar* in = pixels + size_t(row) * size_t(stride);
    for (int column = 0; column < width; ++column, out += 3) std::memcpy(out, in + column * channels, 3);
  }
  g_object_unref(pixbuf);
  return image;
}

// What the display shows of the window (its own area, children included),
// read back through GDK; empty when the window is not on the display.
inline wxImage screenImage(wxWindow* window) {
  if (!window) return {};
  window->Update();
  // Lets the toolkit map and paint what is pending before it is read back.
  for (int i = 0; i < 3 && wxTheApp; ++i) wxTheApp->Yield(true);
  return screenImage(window->GetHandle());
}

// The image saved as $BRINDLEX_SCREENSHOTS/<name>.png.
inline ::testing::AssertionResult saveScreenshot(const wxImage& image, const std::string& name) {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  if (!folder || !*folder) return ::testing::AssertionFailure() << "BRINDLEX_SCREENSHOTS is not set";
  if (!image.IsOk()) return ::testing::AssertionFailure() << "no picture for " << name;
  wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  const wxString path = wxString::FromUTF8(folder) + "/" + wxString::FromUTF8(name) + ".png";
  if (!image.SaveFile(path, wxBITMAP_TYPE_PNG)) return ::testing::AssertionFailure() << "could not write " << path;
  return ::testing::AssertionSuccess();
}

// The window as the display shows it, saved as $BRINDLEX_SCREENSHOTS/<name>.png.
inline ::testing::AssertionResult saveScreenshot(wxWindow* window, const std::string& name) {
  const wxImage image = screenImage(window);
  if (!image.IsOk()) return ::testing::AssertionFailure() << "the window for " << name << " is not on the display";
  return saveScreenshot(image, name);
}

} // namespace wxtest

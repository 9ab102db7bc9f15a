/*
 * Checks the support code that the GTK tests stand on: the message for a missing display, and the
 * way from a shown window to a PNG. The second test paints an area pure red, saves it, loads the
 * file again and looks at its centre pixel, so a fault in drawing, capture or saving shows as a
 * wrong size or colour.
 */
#include <gtest/gtest.h>

#include <string>

#include "gtk/GtkTestSupport.h"

namespace {

using namespace veko::test::gtk;

TEST(TestDisplay, WithoutDisplayTheTestIsToldToRunThroughTheScript) {
  // An unset display and an empty one count alike as missing; an empty answer means no problem.
  for (const char* display : {static_cast<const char*>(nullptr), ""}) {
    std::string problem = displayProblem(display);
    EXPECT_NE(problem.find("no X display: run the tests through scripts/test"), std::string::npos) << problem;
  }
  EXPECT_EQ(displayProblem(":7"), "");
}

// A window on the test display is drawn, read back through its screenshot,
// and the picture is left in the build folder.
TEST(TestDisplay, WindowIsShownDrawnAndSavedAsScreenshot) {
  ASSERT_TRUE(requireDisplay());
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 90);
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                     cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
                     cairo_paint(cr);
                     // TRUE ends the handling of the signal here, so nothing draws over the red.
                     return TRUE;
                   }),
                   nullptr);
  // Text too, so that Pango, fontconfig and cairo's font paths run once.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(box), gtk_label_new("Brindlex 0123"), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), gtk_button_new_with_label("OK"), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  ASSERT_TRUE(showAndWait(window));
  ASSERT_TRUE(saveScreenshot(window, "gtkloop_window"));

  // The area is also saved alone, so the picture's size and centre can be compared with the
  // widget's own.
  ASSERT_TRUE(saveScreenshot(area, "gtkloop_red_area"));
  std::string path = screenshotFolder() + "/gtkloop_red_area.png";
  GError* error = nullptr;
  GdkPixbuf* shot = gdk_pixbuf_new_from_file(path.c_str(), &error);
  ASSERT_NE(shot, nullptr) << (error ? error->message : "");
  EXPECT_EQ(gdk_pixbuf_get_width(shot), gtk_widget_get_allocated_width(area));
  EXPECT_EQ(gdk_pixbuf_get_height(shot), gtk_widget_get_allocated_height(area));
  // Rows may be padded, so the row offset uses the rowstride, not width times channels. With 160
  // by 40 pixels, 3 channels and a rowstride of 480, the centre is at 20 * 480 + 80 * 3 = 9840.
  const guchar* centre = gdk_pixbuf_get_pixels(shot) + (gdk_pixbuf_get_height(shot) / 2) * gdk_pixbuf_get_rowstride(shot) +
                         (gdk_pixbuf_get_width(shot) / 2) * gdk_pixbuf_get_n_channels(shot);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 0);
  g_object_unref(shot);
  gtk_widget_destroy(window);
  pumpPending();
}

} // namespace

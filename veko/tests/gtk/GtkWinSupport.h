#pragma once

// What the back end's window tests add to the shared window-test helpers:
// GTK started through the library's own start-up, a window shown at a
// place, screenshots of what the screen shows, and XTest input.

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "gtk/GtkTestSupport.h"

namespace gtkwin_test {

using veko::test::gtk::pumpPending;
using veko::test::gtk::pumpUntil;

// The library's start-up on the test's display; a failure names the reason.
::testing::AssertionResult startDisplay();

// Shows the top-level at (x, y) and waits until it is mapped and drawn.
::testing::AssertionResult showAt(GtkWidget* window, int x, int y);

// What the screen shows under the top-level (the root window's pixels, so
// shapes and opacity are seen as a user sees them), as <name>.png.
::testing::AssertionResult screenshot(GtkWidget* window, const std::string& name);
// The screen's pixel at root coordinates, as 0xRRGGBB.
uint32_t screenPixel(int x, int y);

// What a top-level's X window says its opacity is, as an alpha byte; -1
// without the property.
int32_t windowOpacityAlpha(GtkWidget* window);

// XTest input, flushed at once.
void fakeMotion(int x, int y);
void fakeButton(unsigned button, bool press);
void fakeKey(unsigned keysym, bool press);

} // namespace gtkwin_test

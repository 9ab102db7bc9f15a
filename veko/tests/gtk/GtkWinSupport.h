#pragma once

// What the window tests share: a display or a failing test, pumping the
// main loop until a condition holds (with a deadline, never a sleep),
// screenshots and XTest input.

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>

namespace gtkwin_test {

// GTK started on the test's display; false (with a failure recorded by the
// caller's ASSERT) when there is none.
bool startDisplay();

// Iterates the main context until `done` answers true or `ms` pass.
bool pumpUntil(const std::function<bool()>& done, int ms = 5000);
// Lets pending GTK work (maps, allocations, redraws) run out.
void pumpIdle();

// Shows the window at (x, y) and waits until it is mapped and drawn.
bool showAndWait(GtkWidget* window, int x, int y);

// A PNG of the root window's area under the toplevel (what the screen
// shows) in the screenshot folder; answers the file path.
std::string screenshot(GtkWidget* window, const std::string& name);
// The screen's pixel at root coordinates, as 0xRRGGBB.
uint32_t screenPixel(int x, int y);

// XTest input, flushed at once.
void fakeMotion(int x, int y);
void fakeButton(unsigned button, bool press);
void fakeKey(unsigned keysym, bool press);

} // namespace gtkwin_test

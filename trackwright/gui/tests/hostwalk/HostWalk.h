// A person at the example host covereditor_host, which runs in the test's
// own process: its main, built from its own source, loads the library and
// the editor's module as a user's run does. A walk of steps from a GLib
// timer, which runs on inside the loops of the editor's dialogs, points,
// clicks and types through XTest at the real controls, under openbox on a
// display of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cxxabi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <unistd.h>

#include "shared/MenuItems.h"
#include "shared/Screen.h"
#include "support/ManagedDisplay.h"
#include "support/WxUserInput.h"
#include "trackwright.h"

extern "C" int coverEditorHostMain(int argc, char** argv);

namespace hostwalk {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program's display, with openbox on it.
inline const auto* const managedDisplay =
    ::testing::AddGlobalTestEnvironment((new wxtest::ManagedDisplay(1024, 768))->keptUntilExit());

using guitest::saveScreen;

// Steps run one after the other, each polled until it is done. A step that
// is not done within its deadline (a minute, three for the first) fails the
// test and ends the process: a walk stuck inside a dialog's loop cannot hang.
class CWalk {
public:
  using Step = std::function<bool()>;

  void then(const std::string& what, Step step) { steps.push_back({what, std::move(step)}); }
  size_t size() const { return steps.size(); }
  // The steps from the index on are named for what they are part of.
  void nameFrom(size_t index, const std::string& part) {
    for (size_t i = index; i < steps.size(); ++i) steps[i].what = part + ": " + steps[i].what;
  }

  // Runs the host's main with the arguments; the walk starts with its loop.
  int runHost(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"covereditor_host"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    since = Clock::now();
    // Below GTK's redraw and no higher than wx's idle time: a step looks at
    // the program once what is due is handled and drawn, and a step that
    // reads the screen cannot keep the program from drawing it.
    const guint source = g_timeout_add_full(G_PRIORITY_LOW, 20, &CWalk::tick, this, nullptr);
    // The timer fires within a dialog's loop that a step's input started.
    g_source_set_can_recurse(g_main_context_find_source_by_id(nullptr, source), TRUE);
    const int code = coverEditorHostMain(int(words.size()), argv.data());
    g_source_remove(source);
    return code;
  }
  bool isDone() const { return next == steps.size(); }
  // Whether the walk's step runs straight from the host's own loop, no
  // dialog's loop between: what a dialog's end did is done then.
  static bool atTheHostsLoop() { return gtk_main_level() == hostLevel(); }
  // Ends the walk and the process at once: what the user meets is wrong.
  // The screen as it was is left for a person to look at.
  [[noreturn]] static void fail(const std::string& text) {
    ADD_FAILURE() << text;
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    saveScreen(std::string("covereditor_host_walk_") + (suite ? suite->name() : "walk") + "_failed");
    std::fflush(stdout);
    std::_Exit(1);
  }
  // The step the walk waits for, or "none".
  std::string pending() const { return isDone() ? std::string("none") : steps[next].what; }

private:
  struct SStep {
    std::string what;
    Step step;
  };
  // A step's input may be handled at once, and a dialog's loop run, within
  // it: the timer fires again inside that loop and the walk goes on there.
  // What the step says when it returns belongs to a walk gone past it.
  static gboolean tick(gpointer data) {
    auto* walk = static_cast<CWalk*>(data);
    // The first tick comes from the host's loop, before any dialog.
    if (!hostLevel()) hostLevel() = gtk_main_level();
    // Steps done at once let the next one go in the same tick.
    for (int i = 0; i < 20 && !walk->isDone(); ++i) {
      const size_t index = walk->next;
      // A step that waits in the loop it runs on is not run again there;
      // within a dialog's loop that its input started, the walk goes on.
      if (!walk->running.empty() && walk->running.back().first == index &&
          walk->running.back().second == gtk_main_level())
        break;
      walk->running.emplace_back(index, gtk_main_level());
      const bool done = walk->steps[index].step();
      walk->running.pop_back();
      if (walk->next != index) break;
      if (!done) {
        if (Clock::now() - walk->since > std::chrono::seconds(index == 0 ? 180 : 60))
          // The first step waits for the host's start, long on a loaded machine.
          fail("the walk waited too long for: " + walk->pending());
        break;
      }
      // Each step done shows in the test's output, with its time: a slow one
      // is a loaded machine or a lost click.
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - walk->since);
      std::printf("walk %5.1f s (level %u): %s\n", double(took.count()) / 1000.0, gtk_main_level(),
                  walk->pending().c_str());
      std::fflush(stdout);
      ++walk->next;
      walk->since = Clock::now();
    }
    return G_SOURCE_CONTINUE;
  }
  static guint& hostLevel() {
    static guint level = 0;
    return level;
  }
  std::vector<SStep> steps;
  // The steps running, each with the GTK loop level it runs on.
  std::vector<std::pair<size_t, guint>> running;
  size_t next = 0;
  Clock::time_point since;
};

using Finder = std::function<std::optional<wxPoint>()>;

// GTK's double-click time: a press within it of the one before makes a
// double click of the two.
inline std::chrono::milliseconds doubleClickTime() {
  gint time = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time, nullptr);
  return std::chrono::milliseconds(time);
}

// The walk's last press, and whether a press at the point now would make a
// double click of the two: GTK pairs presses close in time and place, and
// the program then hears a double click in place of the second click.
struct SLastPress {
  Clock::time_point at;
  wxPoint where;
};
inline SLastPress& lastPress() {
  static SLastPress last;
  return last;
}
inline bool pairsWithLastPress(const wxPoint& point) {
  gint distance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
  const wxPoint apart = point - lastPress().where;
  return std::abs(apart.x) <= distance && std::abs(apart.y) <= distance &&
         Clock::now() - lastPress().at < doubleClickTime() + std::chrono::milliseconds(150);
}
inline void pressed(const wxPoint& point) { lastPress() = {Clock::now(), point}; }

// A double click as a person's hand gives it: its two presses reach the X
// server together. wx's simulator runs the loop after each release, and the
// program's work on the first click can part them by more than the
// double-click time on a loaded machine.
inline void doubleClick(int button) {
  // The walk's own connection, kept until the process ends.
  static Display* const server = XOpenDisplay(nullptr);
  if (!server) CWalk::fail("no connection to the display for a double click");
  const unsigned int pressed = button == wxMOUSE_BTN_RIGHT ? 3 : button == wxMOUSE_BTN_MIDDLE ? 2 : 1;
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(server, pressed, True, CurrentTime);
    XTestFakeButtonEvent(server, pressed, False, CurrentTime);
  }
  XSync(server, False);
}

// A click at a point that the finder gives while the control shows; the
// move and the click go again when a loaded machine lost them, as long as
// the effect has not come and the control still shows. A double click with
// clicks 2, a right click with the button.
inline CWalk::Step clickUntil(Finder where, std::function<bool()> effect, int clicks = 1,
                              int button = wxMOUSE_BTN_LEFT) {
  struct SState {
    bool moved = false, focused = false, clicked = false;
    // When the last input went, and when the finder was last asked.
    Clock::time_point at, looked;
    wxPoint target;
  };
  auto state = std::make_shared<SState>();
  return [=] {
    if (effect()) return true;
    const auto now = Clock::now();
    // Some finders read the screen: asked again only after a while, more
    // rarely once the click went and its effect is awaited.
    if (state->moved && now - state->looked < std::chrono::milliseconds(state->clicked ? 250 : 50)) return false;
    state->looked = now;
    const std::optional<wxPoint> point = where();
    if (!point) return false;
    // The state is written before the input goes: the simulator may run the
    // loop, and the walk's timer with it, before it returns.
    if (!state->moved || *point != state->target || now - state->at > std::chrono::seconds(state->clicked ? 10 : 5)) {
      state->target = *point;
      state->moved = true;
      state->focused = clicks != 2;
      state->clicked = false;
      state->at = now;
      wxUIActionSimulator().MouseMove(state->target);
      return false;
    }
    // The press goes once the control has held still under the pointer
    // since the move: looked at again after it, at the same place.
    // A click where the last one went waits until GTK no longer pairs them.
    if (state->clicked || wxGetMousePosition() != state->target || pairsWithLastPress(state->target)) return false;
    if (!state->focused) {
      // A double click on a window without the focus loses its first press
      // to the focus: one click first, the double click after it.
      state->focused = true;
      state->at = now;
      pressed(state->target);
      wxUIActionSimulator().MouseClick(button);
    } else {
      state->clicked = true;
      state->at = now;
      pressed(state->target);
      if (clicks == 2)
        doubleClick(button);
      else
        wxUIActionSimulator().MouseClick(button);
    }
    return false;
  };
}

// Whether GTK has given the control its place: before, a click at where wx
// puts it misses.
inline bool laidOut(wxWindow* control) { return control->IsShownOnScreen() && wxtest::laidOutAsWxSays(control); }

inline Finder inside(std::function<wxWindow*()> find, std::optional<wxPoint> at = {}) {
  return [=]() -> std::optional<wxPoint> {
    wxWindow* window = find();
    if (!window || !laidOut(window)) return {};
    return window->ClientToScreen(at ? *at : wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
  };
}

// A shown wx control of the editor, by its name.
inline wxWindow* named(const wxString& name) {
  wxWindow* found = nullptr;
  std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
    if (found) return;
    if (window->GetName() == name && window->IsShownOnScreen()) found = window;
    for (wxWindow* child : window->GetChildren()) visit(child);
  };
  for (wxWindow* top : wxTopLevelWindows) visit(top);
  return found;
}

inline Finder control(const wxString& name, std::optional<wxPoint> at = {}) {
  return inside([=] { return named(name); }, at);
}

// The name of the window's own class, as C++ spells it.
inline std::string className(const wxWindow* window) {
  int status = 0;
  char* text = abi::__cxa_demangle(typeid(*window).name(), nullptr, nullptr, &status);
  std::string name = text && status == 0 ? text : typeid(*window).name();
  std::free(text);
  return name;
}

// A shown window of the editor whose class is the one named (its last part
// of the name, "CEditor" say): the editor's classes live in its module.
inline wxWindow* ofClass(const std::string& name) {
  wxWindow* found = nullptr;
  std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
    if (found || !window->IsShownOnScreen()) return;
    const std::string own = className(window), scoped = "::" + name;
    if (own == name ||
        (own.size() > scoped.size() && own.compare(own.size() - scoped.size(), std::string::npos, scoped) == 0)) {
      found = window;
      return;
    }
    for (wxWindow* child : window->GetChildren()) visit(child);
  };
  for (wxWindow* top : wxTopLevelWindows) visit(top);
  return found;
}

// A shown wx button of the window (all windows without one) by its label.
inline wxWindow* labelled(const wxString& label, wxWindow* within = nullptr) {
  wxWindow* found = nullptr;
  std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
    if (found || !window->IsShownOnScreen()) return;
    if (dynamic_cast<wxButton*>(window) && wxStripMenuCodes(window->GetLabel()) == label) {
      found = window;
      return;
    }
    for (wxWindow* child : window->GetChildren()) visit(child);
  };
  if (within) visit(within);
  else
    for (wxWindow* top : wxTopLevelWindows) visit(top);
  return found;
}

// The host's window: the toplevel that holds the editor's socket.
inline GtkWidget* hostWindow() {
  GtkWidget* socket = wxtest::findShown([](GtkWidget* widget) { return GTK_IS_SOCKET(widget); });
  return socket ? gtk_widget_get_toplevel(socket) : nullptr;
}

// One of the host's own buttons, by its label.
inline GtkWidget* hostButton(const std::string& label) {
  return wxtest::findShown([&](GtkWidget* widget) {
    return GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) &&
           label == gtk_button_get_label(GTK_BUTTON(widget));
  });
}

// Whether the menu the widget lies in, if any, has shown long enough to take
// a click: GTK does not activate an entry on a release within half a second
// of the menu's popping up, and a walk as quick as the program is clicks
// sooner than that.
inline bool menuTakesClicks(GtkWidget* widget) {
  GtkWidget* menu = gtk_widget_get_ancestor(widget, GTK_TYPE_MENU);
  if (!menu) return true;
  static const char* const key = "walk-shown-at";
  if (!g_object_get_data(G_OBJECT(menu), "walk-watched")) {
    g_object_set_data(G_OBJECT(menu), "walk-watched", menu);
    g_signal_connect(menu, "unmap", G_CALLBACK(+[](GtkWidget* shown, gpointer) {
                       g_object_set_data(G_OBJECT(shown), key, nullptr);
                     }),
                     nullptr);
  }
  auto* since = static_cast<gint64*>(g_object_get_data(G_OBJECT(menu), key));
  if (!since) {
    since = g_new(gint64, 1);
    *since = g_get_monotonic_time();
    g_object_set_data_full(G_OBJECT(menu), key, since, g_free);
  }
  return g_get_monotonic_time() - *since > G_USEC_PER_SEC * 6 / 10;
}

inline Finder widget(std::function<GtkWidget*()> find) {
  return [=]() -> std::optional<wxPoint> {
    GtkWidget* shown = find();
    if (!shown || !gtk_widget_get_window(shown) || !gtk_widget_get_mapped(shown) || !menuTakesClicks(shown)) return {};
    return wxtest::widgetMiddle(shown);
  };
}

// The message dialog that shows, if one does; its text is kept.
inline GtkWidget* shownMessage(std::string* text = nullptr) {
  GtkWidget* dialog = wxtest::findShown([](GtkWidget* widget) { return GTK_IS_MESSAGE_DIALOG(widget); });
  if (!dialog || !text) return dialog;
  gchar* shown = nullptr;
  g_object_get(dialog, "text", &shown, nullptr);
  *text = shown ? shown : "";
  g_free(shown);
  return dialog;
}

// The question about unsaved changes, as GTK shows it; its text is kept.
inline GtkWidget* saveQuestion(std::string* text = nullptr) {
  std::string shown;
  GtkWidget* dialog = shownMessage(&shown);
  if (text) *text = shown;
  return shown.find("The changes have not been saved!") != std::string::npos ? dialog : nullptr;
}

// The message dialog's button for the response, while the dialog shows.
inline Finder messageButton(std::function<GtkWidget*()> dialog, int response) {
  return widget([=]() -> GtkWidget* {
    GtkWidget* shown = dialog();
    GtkWidget* button = shown ? gtk_dialog_get_widget_for_response(GTK_DIALOG(shown), response) : nullptr;
    return button && gtk_widget_get_mapped(button) ? button : nullptr;
  });
}

using guitest::menuItem;
using guitest::showsLabel;

// The key with its modifiers, once the window has the focus; again when it
// was lost, as long as the effect has not come.
inline CWalk::Step pressUntil(int key, int modifiers, std::function<GtkWidget*()> window, std::function<bool()> effect) {
  auto sentAt = std::make_shared<std::optional<Clock::time_point>>();
  return [=] {
    if (effect()) return true;
    GtkWidget* shown = window();
    if (!shown || !GTK_IS_WINDOW(shown) || !gtk_window_is_active(GTK_WINDOW(shown))) return false;
    if (*sentAt && Clock::now() - **sentAt < std::chrono::seconds(10)) return false;
    *sentAt = Clock::now();
    wxUIActionSimulator().Char(key, modifiers);
    return false;
  };
}

// The close requests the window manager has sent the host's window, heard
// before the host's own handler, which keeps the window while it asks.
inline unsigned closeRequests() {
  static unsigned requests = 0;
  static const bool hooked = [] {
    g_type_class_ref(GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(g_signal_lookup("delete-event", GTK_TYPE_WIDGET), 0,
                               +[](GSignalInvocationHint*, guint, const GValue* values, gpointer) -> gboolean {
                                 if (g_value_get_object(&values[0]) == hostWindow()) ++requests;
                                 return TRUE;
                               },
                               nullptr, nullptr);
    return true;
  }();
  (void)hooked;
  return requests;
}

// Alt+F4, the window manager's close of the focused window, once the
// host's window has the focus and no dialog's loop is still ending. Keys
// the manager did not act on (no close request came) go again soon, else
// only when the effect is long in coming.
inline CWalk::Step closeHostWindow(std::function<bool()> effect) {
  struct SState {
    std::optional<Clock::time_point> sentAt;
    unsigned requests = 0;
  };
  auto state = std::make_shared<SState>();
  return [=] {
    if (effect()) return true;
    GtkWidget* shown = CWalk::atTheHostsLoop() ? hostWindow() : nullptr;
    if (!shown || !gtk_window_is_active(GTK_WINDOW(shown))) return false;
    const unsigned requests = closeRequests();
    if (state->sentAt) {
      const auto since = Clock::now() - *state->sentAt;
      if (since < std::chrono::seconds(requests == state->requests ? 3 : 10)) return false;
    }
    state->sentAt = Clock::now();
    state->requests = requests;
    wxUIActionSimulator().Char(WXK_F4, wxMOD_ALT);
    return false;
  };
}

// The close button of the window manager's frame around the window:
// openbox puts it at the right end of the title bar.
inline Finder closeBox(std::function<GtkWidget*()> window) {
  return [=]() -> std::optional<wxPoint> {
    GtkWidget* shown = window();
    GdkWindow* own = shown && gtk_widget_get_mapped(shown) ? gtk_widget_get_window(shown) : nullptr;
    if (!own) return {};
    GdkRectangle frame;
    gdk_window_get_frame_extents(own, &frame);
    int x = 0, y = 0;
    gdk_window_get_origin(own, &x, &y);
    const int title = y - frame.y;
    // No title bar yet: the manager has not framed the window.
    if (title < 10) return {};
    return wxPoint(frame.x + frame.width - title / 2 - 3, frame.y + title / 2);
  };
}

} // namespace hostwalk

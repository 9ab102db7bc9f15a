// The example host covereditor_host in the test's own process (see
// HostWalk.h): the dialogs that the walks of the last round mended, the
// question at the window's close, the last design page's word, the host's
// own colours, and the host kept from input under the editor's dialog.

#include <wx/checkbox.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "HostWalk.h"
#include "shared/Loop.h"
#include "shared/OwnProcess.h"
#include "shared/WindowStacking.h"
#include "support/WindowPlacement.h"

namespace {

using namespace hostwalk;

// The modal wx dialog that shows, if one does.
wxDialog* shownDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShownOnScreen())
      return dialog;
  return nullptr;
}

// A button of the shown dialog, by its id.
Finder dialogButton(int id) {
  return inside([=]() -> wxWindow* {
    wxDialog* dialog = shownDialog();
    return dialog ? dialog->FindWindow(id) : nullptr;
  });
}

class HostWalk : public ::testing::Test {
protected:
  void SetUp() override { OWN_PROCESS_OR_RUN_HERE(); }
  static void SetUpTestSuite() {
    // Settings and user data of the test's own, as a fresh user has them.
    static const std::string data = fs::temp_directory_path() / ("cover-hostwalk-" + std::to_string(::getpid()));
    ::setenv("XDG_CONFIG_HOME", (data + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (data + "/data").c_str(), 1);
  }
  // The target page shows; then the user ticks Jewel Case, which changes
  // the project.
  void tickJewelCase() {
    walk.then("the target page", [] { return hostWindow() && control("JewelCaseCheckbox")(); });
    walk.then("Jewel Case ticked", clickUntil(control("JewelCaseCheckbox", wxPoint(8, 8)), [] {
                auto* box = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName("JewelCaseCheckbox"));
                return box && box->GetValue();
              }));
  }
  // The button opens its dialog, whose button closes it; the editor shows
  // its page again.
  void dialogRoundTrip(const std::string& what, const wxString& opener, int closer) {
    walk.then(what + " opens", clickUntil(control(opener), [] { return shownDialog() != nullptr; }));
    walk.then(what + " closes", clickUntil(dialogButton(closer), [] { return shownDialog() == nullptr; }));
    // Once the dialog's loop has ended: the walk's timer runs on inside it.
    walk.then("the target page after " + what,
              [] { return CWalk::atTheHostsLoop() && hostWindow() && control("JewelCaseCheckbox")(); });
  }
  // The window's close with changes made asks; No lets the host end.
  void closeDiscarding() {
    walk.then("the question at the window's close", closeHostWindow([] { return saveQuestion() != nullptr; }));
    walk.then("No ends the host", clickUntil(messageButton([] { return saveQuestion(); }, GTK_RESPONSE_NO),
                                             [] { return !saveQuestion(); }));
  }
  CWalk walk;
};

TEST_F(HostWalk, TheEditorsDialogsLeaveTheHostRunningAndItsCloseAsksAboutTheChanges) {
  tickJewelCase();
  dialogRoundTrip("Formats... then OK", "JewelCaseFormatButton", wxID_OK);
  dialogRoundTrip("Formats... then Cancel", "JewelCaseFormatButton", wxID_CANCEL);
  dialogRoundTrip("Disc radius... then Cancel", "DiscRadiusButton", wxID_CANCEL);

  // The window's close asks first: Enter would keep the work, Cancel keeps
  // the window.
  std::string question;
  int enterResponse = 0;
  walk.then("the question at the window's close", closeHostWindow([&] {
              GtkWidget* dialog = saveQuestion(&question);
              if (!dialog) return false;
              // Enter presses the button that has the focus, else the default one.
              GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
              GtkWidget* pressed = focus && GTK_IS_BUTTON(focus) ? focus : gtk_window_get_default_widget(GTK_WINDOW(dialog));
              enterResponse = pressed ? gtk_dialog_get_response_for_widget(GTK_DIALOG(dialog), pressed) : 0;
              return true;
            }));
  walk.then("Cancel keeps the window", clickUntil(messageButton([] { return saveQuestion(); }, GTK_RESPONSE_CANCEL),
                                                  [] { return !saveQuestion() && hostWindow(); }));
  closeDiscarding();
  EXPECT_EQ(walk.runHost({}), 0);
  // The host ends with the last click.
  EXPECT_EQ(walk.pending(), "No ends the host");
  EXPECT_EQ(enterResponse, GTK_RESPONSE_YES) << "Enter at: " << question;
}

// Next through the pages of a Jewel Case with nothing designed: on the last
// design page the editor cannot go on to printing, and Next says why.
class HostWalkEmptyDesigns : public HostWalk {};

TEST_F(HostWalkEmptyDesigns, NextOnTheLastDesignPageSaysWhyItStays) {
  tickJewelCase();
  struct SPages {
    int index = -2;
    CWalk::Step click;
    std::string told;
  };
  auto pages = std::make_shared<SPages>();
  walk.then("Next through the pages until the editor says why it stays", [pages] {
    if (shownMessage(&pages->told)) return true;
    GtkWidget* next = hostButton("Next >");
    if (!next) return false;
    const int index = TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex();
    if (index != pages->index) {
      pages->index = index;
      if (!gtk_widget_is_sensitive(next))
        CWalk::fail("Next is greyed on page " + std::to_string(index) + " and nothing says why");
      pages->click = clickUntil(widget([] { return hostButton("Next >"); }), [index] {
        return shownMessage() || TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex() != index;
      });
    }
    pages->click();
    return false;
  });
  walk.then("OK closes the message on the same page",
            clickUntil(messageButton([] { return shownMessage(); }, GTK_RESPONSE_OK), [] { return !shownMessage(); }));
  int stays = -1;
  walk.then("the page stays", [&] {
    stays = TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex();
    return true;
  });
  closeDiscarding();
  EXPECT_EQ(walk.runHost({}), 0);
  // The host ends with the last click.
  EXPECT_EQ(walk.pending(), "No ends the host");
  EXPECT_EQ(pages->told, "There is nothing to print. Please create a design first.");
  EXPECT_EQ(stays, pages->index);
}

// The pixels of a rectangle of the picture brighter than the sum of red,
// green and blue.
int pixelsBrighterThan(GdkPixbuf* picture, const GdkRectangle& area, int sum) {
  int count = 0;
  for (int y = std::max(0, area.y); y < std::min(gdk_pixbuf_get_height(picture), area.y + area.height); ++y)
    for (int x = std::max(0, area.x); x < std::min(gdk_pixbuf_get_width(picture), area.x + area.width); ++x) {
      const guchar* p = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                        x * gdk_pixbuf_get_n_channels(picture);
      count += p[0] + p[1] + p[2] > sum;
    }
  return count;
}

// The host's own background for the editor, dark blue: the editor's texts
// on it are light enough to read.
class HostWalkBackground : public HostWalk {};

TEST_F(HostWalkBackground, TextsOnADarkBackgroundAreLight) {
  GdkPixbuf* picture = nullptr;
  GdkRectangle label{};
  walk.then("the target page", [] { return hostWindow() && control("JewelCaseText")(); });
  walk.then("the page drawn", [&] {
    // What is due is drawn before the screen is read.
    if (!guitest::drawnThrough()) CWalk::fail("the host's windows were not drawn");
    GdkWindow* window = gtk_widget_get_window(hostWindow());
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    wxWindow* text = wxWindow::FindWindowByName("JewelCaseText");
    const wxRect rect = text->GetScreenRect();
    label = {rect.x - x, rect.y - y, rect.width, rect.height};
    picture = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    return true;
  });
  walk.then("the window closes", closeHostWindow([] { return false; }));
  EXPECT_EQ(walk.runHost({"--background", "40,60,90"}), 0);
  ASSERT_TRUE(picture);
  if (const char* folder = std::getenv("BRINDLEX_SCREENSHOTS"); folder && *folder) {
    fs::create_directories(folder);
    gdk_pixbuf_save(picture, (std::string(folder) + "/covereditor_host_background.png").c_str(), "png", nullptr,
                    nullptr);
  }
  // "Jewel Case" in light letters: the background sums to 190.
  EXPECT_GT(pixelsBrighterThan(picture, label, 500), 20)
      << "the label at " << label.x << "," << label.y << " " << label.width << "x" << label.height;
  g_object_unref(picture);
}

// The processor time this process and its threads used so far, in clock ticks.
long processTicks() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return -1;
  char text[1024] = {};
  const size_t length = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  const std::string stat(text, length);
  const size_t name = stat.rfind(')');
  long user = 0, system = 0;
  // After the name: state, then ten fields before utime and stime.
  if (name == std::string::npos ||
      std::sscanf(stat.c_str() + name + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &user, &system) != 2)
    return -1;
  return user + system;
}

// The design page embedded in the host, left alone with the pointer away
// from it: the host and the editor sleep until an event comes.
class HostWalkIdleDesignPage : public HostWalk {};

TEST_F(HostWalkIdleDesignPage, AShownDesignPageLeftAloneTakesUnderTwoPercentOfACore) {
  tickJewelCase();
  for (int page = 1; page <= 2; ++page)
    walk.then("Next to page " + std::to_string(page),
              clickUntil(widget([] { return hostButton("Next >"); }),
                         [page] { return TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex() == page; }));
  walk.then("the design page shows", [] { return CWalk::atTheHostsLoop() && ofClass("CEditor") != nullptr; });
  walk.then("the pointer away from the window", [] {
    wxUIActionSimulator().MouseMove(wxPoint(1020, 764));
    return wxGetMousePosition() == wxPoint(1020, 764);
  });
  auto used = std::make_shared<long>(-1);
  walk.then("ten seconds left alone", [used] {
    saveScreen("covereditor_host_idle_design_page");
    // The host's loop runs on here for the time; the walk's timer, firing
    // within it, finds this step running and does nothing more.
    bool over = false;
    g_timeout_add_seconds(10, [](gpointer flag) { return *static_cast<bool*>(flag) = true, gboolean(G_SOURCE_REMOVE); },
                          &over);
    const long before = processTicks();
    while (!over) g_main_context_iteration(nullptr, TRUE);
    *used = processTicks() - before;
    return true;
  });
  closeDiscarding();
  EXPECT_EQ(walk.runHost({}), 0);
  EXPECT_EQ(walk.pending(), "No ends the host");
  ASSERT_GE(*used, 0);
  const double share = double(*used) / double(::sysconf(_SC_CLK_TCK)) / 10.0;
  std::printf("idle for ten seconds: %ld ticks, %.1f %% of a core\n", *used, share * 100);
  EXPECT_LT(share, 0.02) << "of a core while nobody touches the page";
}

// The pointer's events the program has read from the X server. The server
// hands them out in their order, a window manager's grab holding back the
// later ones until it is done with a click: once an event of a move after a
// click has come, what the click did anywhere is done when the walk's next
// step runs.
unsigned& pointerEvents() {
  static unsigned events = 0;
  static const bool counting = [] {
    gdk_window_add_filter(
        nullptr,
        +[](GdkXEvent* event, GdkEvent*, gpointer) {
          switch (static_cast<XEvent*>(event)->type) {
          case ButtonPress:
          case ButtonRelease:
          case MotionNotify:
          case EnterNotify:
          case LeaveNotify:
          // GDK takes the pointer's events through XInput 2.
          case GenericEvent: ++events; break;
          default: break;
          }
          return GDK_FILTER_CONTINUE;
        },
        nullptr);
    return true;
  }();
  (void)counting;
  return events;
}

// Where the editor's socket lies on the screen.
GdkRectangle socketOnScreen() {
  GtkWidget* socket = wxtest::findShown([](GtkWidget* widget) { return GTK_IS_SOCKET(widget); });
  if (!socket || !gtk_widget_get_window(socket)) return {0, 0, 0, 0};
  GtkAllocation area;
  gtk_widget_get_allocation(socket, &area);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(socket), &x, &y);
  // The socket has an X window of its own, its allocation's place in its parent's.
  if (!gtk_widget_get_has_window(socket)) {
    x += area.x;
    y += area.y;
  }
  return {x, y, area.width, area.height};
}

// What the screen shows in the rectangle, as the X server has it now.
GdkPixbuf* screenArea(const GdkRectangle& area) {
  gdk_display_sync(gdk_display_get_default());
  return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y, area.width, area.height);
}

// The share of the pixels of the part (in screen coordinates) of the area
// that the two pictures of it show alike: no colour more than a little
// apart, as the page's controls are while a dialog's run greys them.
double sameShare(GdkPixbuf* a, GdkPixbuf* b, const GdkRectangle& area, const GdkRectangle& part) {
  GdkRectangle common;
  if (!a || !b || !gdk_rectangle_intersect(&area, &part, &common)) return 0;
  long same = 0, all = 0;
  for (int y = common.y - area.y; y < common.y - area.y + common.height; ++y)
    for (int x = common.x - area.x; x < common.x - area.x + common.width; ++x) {
      const guchar* p = gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a) + x * gdk_pixbuf_get_n_channels(a);
      const guchar* q = gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b) + x * gdk_pixbuf_get_n_channels(b);
      ++all;
      same += std::abs(p[0] - q[0]) <= 32 && std::abs(p[1] - q[1]) <= 32 && std::abs(p[2] - q[2]) <= 32;
    }
  return all ? double(same) / double(all) : 0;
}

// The editor's message box in the example host, from the host's Next with
// nothing ticked: it is modal to the host too. The host's buttons refuse
// input while it runs, a click on the host's Next neither raises the host
// over it nor asks again, and the editor's page is drawn under it, also
// where it lay once it is moved away, and after it.
class HostWalkModalRun : public HostWalk {};

TEST_F(HostWalkModalRun, TheHostTakesNoInputWhileTheEditorsMessageRunsAndTheMessageStaysOnTop) {
  struct SSeen {
    GdkRectangle socket{};
    GdkPixbuf* before = nullptr;
    GtkWidget* message = nullptr;
    std::string told;
    GdkRectangle messageAt{};
    bool nextRefused = false, transientForHost = false, aboveHost = false;
    int stackingLooks = 0;
    bool stillOneMessage = false, aboveAfterClick = false, stillRefused = false;
    double drawnWhereItLay = 0, drawnAfter = 0;
    int page = -2;
    bool moved = false;
  };
  auto seen = std::make_shared<SSeen>();
  pointerEvents();
  walk.then("the target page drawn", [seen] {
    if (!hostWindow() || !control("JewelCaseCheckbox")()) return false;
    if (!guitest::drawnThrough()) CWalk::fail("the host's windows were not drawn");
    seen->socket = socketOnScreen();
    seen->before = screenArea(seen->socket);
    return seen->before != nullptr;
  });
  walk.then("Next with nothing ticked asks for a target",
            clickUntil(widget([] { return hostButton("Next >"); }), [seen] {
              seen->message = shownMessage(&seen->told);
              return seen->message != nullptr;
            }));
  walk.then("the message shows, framed by the window manager", [seen] {
    GtkWidget* message = shownMessage();
    if (message != seen->message || !gtk_window_is_active(GTK_WINDOW(message))) return false;
    if (!guitest::framedByTheManager(message)) return false;
    seen->messageAt = wxtest::frameOnScreen(message);
    seen->nextRefused = !gtk_widget_is_sensitive(hostButton("Next >")) && !gtk_widget_is_sensitive(hostButton("Help"));
    seen->transientForHost = guitest::transientFor(message) == guitest::xWindowOf(hostWindow());
    seen->aboveHost = guitest::stackedAbove(guitest::xWindowOf(message), guitest::xWindowOf(hostWindow()));
    // The manager lists a window it framed in its stacking a little later,
    // on a loaded machine some turns later.
    if (!seen->aboveHost && ++seen->stackingLooks < 500) return false;
    saveScreen("covereditor_host_modal_message");
    return true;
  });
  // A person clicks the host's Next again, then moves on to Back.
  auto clicked = std::make_shared<bool>(false);
  walk.then("a click on the host's Next", [clicked] {
    const std::optional<wxPoint> next = widget([] { return hostButton("Next >"); })();
    if (!next) return false;
    if (*clicked) return true;
    if (wxGetMousePosition() != *next) {
      wxUIActionSimulator().MouseMove(*next);
      return false;
    }
    *clicked = true;
    pressed(*next);
    wxUIActionSimulator().MouseClick();
    return false;
  });
  auto eventsBefore = std::make_shared<std::optional<unsigned>>();
  walk.then("the pointer on to the host's Back, after the click", [eventsBefore] {
    const std::optional<wxPoint> back = widget([] { return hostButton("< Back"); })();
    if (!back) return false;
    if (!*eventsBefore) {
      *eventsBefore = pointerEvents();
      wxUIActionSimulator().MouseMove(*back);
      return false;
    }
    return pointerEvents() > **eventsBefore;
  });
  walk.then("the message is still the one on top", [seen] {
    seen->stillOneMessage = shownMessage() == seen->message && seen->message;
    seen->aboveAfterClick =
        seen->message && guitest::stackedAbove(guitest::xWindowOf(seen->message), guitest::xWindowOf(hostWindow()));
    seen->stillRefused = !gtk_widget_is_sensitive(hostButton("Next >"));
    saveScreen("covereditor_host_modal_message_after_host_click");
    // Under the host the message can be neither moved nor answered.
    if (!seen->stillOneMessage || !seen->aboveAfterClick)
      CWalk::fail(std::string("the click on the host's Next ") +
                  (seen->stillOneMessage ? "raised the host over the message" : "changed the message") +
                  "; before it the host's buttons took " + (seen->nextRefused ? "no " : "") +
                  "input and the message was " + (seen->transientForHost ? "" : "not ") +
                  "transient for the host's window");
    return true;
  });
  // The message dragged by its title bar below where it lay.
  struct SDrag {
    int stage = 0;
    wxPoint from, to;
  };
  auto drag = std::make_shared<SDrag>();
  walk.then("the message dragged off the editor's page", [seen, drag] {
    GtkWidget* message = shownMessage();
    if (!message) CWalk::fail("the message went before it was moved");
    const GdkRectangle now = wxtest::frameOnScreen(message);
    if (drag->stage == 0) {
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(message), &x, &y);
      drag->from = wxPoint(now.x + now.width / 2, now.y + (y - now.y) / 2);
      drag->to = drag->from + wxPoint(0, now.height + 30);
      wxUIActionSimulator().MouseMove(drag->from);
      drag->stage = 1;
      return false;
    }
    if (drag->stage == 1) {
      if (wxGetMousePosition() != drag->from) return false;
      wxUIActionSimulator().MouseDown();
      drag->stage = 2;
      return false;
    }
    if (drag->stage < 12) {
      const wxPoint at = drag->from + (drag->to - drag->from) * (drag->stage - 1) / 10;
      wxUIActionSimulator().MouseMove(at);
      ++drag->stage;
      return false;
    }
    if (drag->stage == 12) {
      wxUIActionSimulator().MouseUp();
      drag->stage = 13;
    }
    seen->moved = now.y >= seen->messageAt.y + seen->messageAt.height;
    return seen->moved;
  });
  // What the move uncovered is drawn once the program has drawn what is due;
  // a frozen page never draws it.
  walk.then("the editor draws its page where the message lay", [seen] {
    if (!guitest::drawnThrough()) CWalk::fail("the host's windows were not drawn");
    GdkPixbuf* now = screenArea(seen->socket);
    seen->drawnWhereItLay = sameShare(seen->before, now, seen->socket, seen->messageAt);
    if (now) g_object_unref(now);
    saveScreen("covereditor_host_modal_message_moved");
    return true;
  });
  walk.then("OK closes the message",
            clickUntil(messageButton([] { return shownMessage(); }, GTK_RESPONSE_OK), [] { return !shownMessage(); }));
  walk.then("the host takes input again, its page drawn", [seen] {
    // Drawn as the active window again, not in the look of one behind another.
    if (!CWalk::atTheHostsLoop() || !gtk_widget_is_sensitive(hostButton("Next >")) ||
        !gtk_window_is_active(GTK_WINDOW(hostWindow())))
      return false;
    if (!guitest::drawnThrough()) CWalk::fail("the host's windows were not drawn");
    seen->page = TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex();
    GdkPixbuf* now = screenArea(seen->socket);
    seen->drawnAfter = sameShare(seen->before, now, seen->socket, seen->socket);
    if (now) g_object_unref(now);
    saveScreen("covereditor_host_after_modal_message");
    return true;
  });
  walk.then("the window closes", closeHostWindow([] { return false; }));
  EXPECT_EQ(walk.runHost({}), 0);
  EXPECT_EQ(walk.pending(), "the window closes");
  EXPECT_EQ(seen->told, "Please select a target to design!");
  EXPECT_TRUE(seen->nextRefused) << "the host's buttons take input while the message runs";
  EXPECT_TRUE(seen->transientForHost) << "the message is not transient for the host's window";
  EXPECT_TRUE(seen->aboveHost) << "the message is not stacked above the host";
  EXPECT_TRUE(seen->stillOneMessage) << "the click on the host's Next changed the message";
  EXPECT_TRUE(seen->aboveAfterClick) << "the click on the host's Next raised the host over the message";
  EXPECT_TRUE(seen->stillRefused);
  EXPECT_TRUE(seen->moved);
  EXPECT_GE(seen->drawnWhereItLay, 0.95) << "the page is not drawn where the message lay";
  EXPECT_GE(seen->drawnAfter, 0.95) << "the page is not drawn after the message";
  EXPECT_EQ(seen->page, 0);
  if (seen->before) g_object_unref(seen->before);
}

} // namespace

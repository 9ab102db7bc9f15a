// The example host covereditor_host in the test's own process (see
// HostWalk.h): the dialogs that the walks of the last round mended, the
// question at the window's close, the last design page's word and the
// host's own colours.

#include <wx/checkbox.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "HostWalk.h"
#include "shared/Loop.h"
#include "shared/OwnProcess.h"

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

} // namespace

// A user's walk through the embedded cover editor in a host of 800 x 600,
// as the example host has it: a GtkSocket for the editor above the host's
// own Help, Back and Next buttons, under a window manager. The pointer and
// the keys are XTest's, at the real controls; the host hears the editor's
// events through its callback, as the library's exports give them.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ced/app/CApp.h"
#include "ced/design/CEditorPanel.h"
#include "graphics/components/controls/CGraphicScreenButton.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/model/CGraphicContainer.h"
#include "ced/wizard/core/CWhatNextPanel.h"
#include "ced/wizard/widgets/CPrettyMenu.h"
#include "shared/MenuItems.h"
#include "support/ManagedDisplay.h"
#include "support/WxUserInput.h"
#include "trackwright_gui/CoverEditorHost.h"
#include "trackwright_gui/GuiStartup.h"

namespace {

namespace fs = std::filesystem;

const auto* display = ::testing::AddGlobalTestEnvironment(
    (new wxtest::ManagedDisplay(1024, 768))->keptUntilExit());

struct SEvent {
  int32_t code;
  std::string text;
};
std::vector<SEvent> events;

int32_t record(int32_t code, intptr_t argument) {
  std::string text;
  if (code != trackwright::gui::EventNavigationChanged && code != trackwright::gui::EventCloseRequested && argument) {
    const auto* utf16 = reinterpret_cast<const char16_t*>(argument);
    size_t length = 0;
    while (utf16[length]) ++length;
    gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(utf16), glong(length), nullptr, nullptr, nullptr);
    text = utf8 ? utf8 : "";
    g_free(utf8);
  }
  events.push_back({code, text});
  return 0;
}

bool heard(int32_t code, const std::string& text = std::string()) {
  for (const SEvent& event : events)
    if (event.code == code && (text.empty() || event.text == text)) return true;
  return false;
}

void logNothing(int32_t, const char*, const char*) {}

// What the screen shows of the window once what is due is drawn; the
// caller unrefs it.
GdkPixbuf* pictureOf(GtkWidget* window) {
  wxtest::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
  gdk_display_sync(gdk_display_get_default());
  GdkWindow* own = gtk_widget_get_window(window);
  return gdk_pixbuf_get_from_window(own, 0, 0, gdk_window_get_width(own), gdk_window_get_height(own));
}

// The pixels of a rectangle of the window's picture that are dark in after
// but were not in before.
int newlyDark(GdkPixbuf* before, GdkPixbuf* after, const GdkRectangle& area) {
  const auto dark = [](GdkPixbuf* picture, int x, int y) {
    const guchar* p = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                      x * gdk_pixbuf_get_n_channels(picture);
    return p[0] + p[1] + p[2] < 300;
  };
  int count = 0;
  for (int y = std::max(0, area.y); y < std::min(gdk_pixbuf_get_height(after), area.y + area.height); ++y)
    for (int x = std::max(0, area.x); x < std::min(gdk_pixbuf_get_width(after), area.x + area.width); ++x)
      count += dark(after, x, y) && !dark(before, x, y);
  return count;
}

// What the window manager shows of the host's window, as
// $BRINDLEX_SCREENSHOTS/<name>.png.
::testing::AssertionResult saveHostScreenshot(GtkWidget* window, const std::string& name) {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  if (!folder || !*folder) return ::testing::AssertionFailure() << "BRINDLEX_SCREENSHOTS is not set";
  GdkPixbuf* picture = pictureOf(window);
  if (!picture) return ::testing::AssertionFailure() << "no picture of the host for " << name;
  fs::create_directories(folder);
  const std::string path = std::string(folder) + "/" + name + ".png";
  const bool saved = gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(picture);
  if (!saved) return ::testing::AssertionFailure() << "could not write " << path;
  return ::testing::AssertionSuccess();
}

// The labels the page's controls cut off once GTK has laid the page out: a
// page just shown has its labels at 1 x 1 until its first allocation.
std::vector<std::string> wholeLabels(wxWindow* frame) {
  wxtest::pumpUntil([&] { return wxtest::clippedLabels(frame).empty(); }, std::chrono::seconds(10));
  return wxtest::clippedLabels(frame);
}

// Whether GTK has given the control its place: before, it lies at 1 x 1
// and a click at where wx puts it misses.
bool laidOut(wxWindow* control) {
  GtkAllocation area;
  gtk_widget_get_allocation(control->GetHandle(), &area);
  return area.width == control->GetSize().x && area.height == control->GetSize().y && area.width > 1;
}

// Clicks, by the pointer, the first widget the finder gives once it shows:
// a dialog or a popup menu runs its own loop inside the click that opened
// it, so the answer comes from a timer in that loop. A loaded machine can
// lose the move or the click: while the widget still shows, they are given
// again (a click that lands on it cannot reach the window below). A widget
// still shown a minute on is closed through the toolkit, so that a failure
// cannot hang the walk inside that loop.
class CPointerAnswer {
public:
  explicit CPointerAnswer(std::function<GtkWidget*()> find) : find(std::move(find)) {
    source = g_timeout_add(100, &CPointerAnswer::look, this);
  }
  ~CPointerAnswer() {
    if (source) g_source_remove(source);
  }
  bool answered() const { return clicked; }

private:
  using Clock = std::chrono::steady_clock;
  enum { Looking, Pointing, Clicking };
  static gboolean look(gpointer data) { return static_cast<CPointerAnswer*>(data)->step(); }
  gboolean step() {
    GtkWidget* widget = find();
    const auto now = Clock::now();
    if (state == Looking) {
      if (widget) point(widget, now);
      return G_SOURCE_CONTINUE;
    }
    if (!widget) {
      // Taken, or closed by whatever showed it.
      source = 0;
      return G_SOURCE_REMOVE;
    }
    if (now - *shownAt > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the widget the test clicks took no click";
      wxtest::closePopup(widget);
      source = 0;
      return G_SOURCE_REMOVE;
    }
    if (state == Pointing && wxGetMousePosition() == target) {
      wxUIActionSimulator().MouseClick();
      clicked = true;
      state = Clicking;
      since = now;
    } else if (now - since > std::chrono::seconds(state == Pointing ? 5 : 10)) {
      point(widget, now);
    }
    return G_SOURCE_CONTINUE;
  }
  void point(GtkWidget* widget, Clock::time_point now) {
    if (!shownAt) shownAt = now;
    target = wxtest::widgetMiddle(widget);
    wxUIActionSimulator().MouseMove(target);
    state = Pointing;
    since = now;
  }
  std::function<GtkWidget*()> find;
  guint source = 0;
  int state = Looking;
  bool clicked = false;
  std::optional<Clock::time_point> shownAt;
  Clock::time_point since;
  wxPoint target;
};

// A message dialog's No button; its question is kept.
GtkWidget* noButton(std::string& question) {
  GtkWidget* dialog = wxtest::findShown([](GtkWidget* widget) {
    if (!GTK_IS_MESSAGE_DIALOG(widget)) return false;
    GtkWidget* no = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), GTK_RESPONSE_NO);
    return no && gtk_widget_get_mapped(no);
  });
  if (!dialog) return nullptr;
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  question = text ? text : "";
  g_free(text);
  return gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_NO);
}

using guitest::menuItem;

// The editor's folders in the program folder the build made, as the
// library's handler gives them.
trackwright::gui::SEditorFolders builtFolders() {
  const std::filesystem::path bin(TRACKWRIGHT_BIN_DIR);
  return {(bin / "skins/default/").string(), (bin / "skins/graphics/").string(), (bin / "data/").string()};
}

class EmbeddedEditorEndToEnd : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The program folder the build made, with its skins, formats and help;
    // settings and user data of the test's own.
    static const std::string data = fs::temp_directory_path() / ("cover-endtoend-" + std::to_string(::getpid()));
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    ::setenv("XDG_CONFIG_HOME", (data + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (data + "/data").c_str(), 1);
  }
  void SetUp() override {
    startModule();
    makeHost();
  }
  void startModule() {
    gdk_set_allowed_backends("x11");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display " << std::getenv("DISPLAY");
    static const std::string folder = std::string(TRACKWRIGHT_BIN_DIR) + "/";
    static const TrackwrightGuiServices services{TRACKWRIGHT_GUI_INTERFACE_VERSION, sizeof(TrackwrightGuiServices),
                                                 folder.c_str(), &logNothing};
    trackwright::gui::startGui(services);
    events.clear();
  }
  void TearDown() override {
    trackwright::gui::releaseCoverEditor();
    if (window) gtk_widget_destroy(window);
  }

  // The example host's window: the page title, the socket, and its buttons.
  void makeHost() {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Cover editor host");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(column), 6);
    gtk_container_add(GTK_CONTAINER(window), column);
    pageTitle = gtk_label_new("");
    gtk_box_pack_start(GTK_BOX(column), pageTitle, FALSE, FALSE, 0);
    socket = gtk_socket_new();
    gtk_widget_set_hexpand(socket, TRUE);
    gtk_widget_set_vexpand(socket, TRUE);
    g_signal_connect(socket, "plug-removed", G_CALLBACK(+[](GtkSocket*, gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    gtk_box_pack_start(GTK_BOX(column), socket, TRUE, TRUE, 0);
    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    back = gtk_button_new_with_label("< Back");
    next = gtk_button_new_with_label("Next >");
    g_signal_connect(back, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) {
                       trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_GOTO_PREV_PAGE, 0, 0, 0);
                     }),
                     nullptr);
    g_signal_connect(next, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) {
                       trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_GOTO_NEXT_PAGE, 0, 0, 0);
                     }),
                     nullptr);
    gtk_box_pack_start(GTK_BOX(buttons), back, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), next, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), buttons, FALSE, FALSE, 0);
    // Mapped by the window manager once it has placed the window: only then
    // does a point on the screen stay where the window shows it.
    g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer placed) -> gboolean {
                       *static_cast<bool*>(placed) = true;
                       return FALSE;
                     }),
                     &placed);
    gtk_widget_show_all(window);
    gtk_widget_realize(socket);
  }

  static int pageIndex() {
    return trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_GET_CURRENT_PAGE_INDEX, 0, 0, 0);
  }
  static wxWindow* editorFrame() { return ced::CApp::getInstance()->getMainWindow(); }

  // The host's Next button, clicked; the editor shows its next page.
  ::testing::AssertionResult clickNext() {
    const int before = pageIndex();
    ::testing::AssertionResult clicked = wxtest::clickWidget(next);
    if (!clicked) return clicked;
    if (!wxtest::pumpUntil([&] { return pageIndex() == before + 1; }))
      return ::testing::AssertionFailure() << "Next stayed on page " << pageIndex();
    return ::testing::AssertionSuccess();
  }

  GtkWidget* window = nullptr;
  GtkWidget* pageTitle = nullptr;
  GtkWidget* socket = nullptr;
  GtkWidget* back = nullptr;
  GtkWidget* next = nullptr;
  bool placed = false;
};

TEST_F(EmbeddedEditorEndToEnd, NextThroughToWhatNextAndBackToTheMainMenuClosesTheEditor) {
  trackwright::gui::createCoverEditor(gtk_socket_get_id(GTK_SOCKET(socket)), "en-US", "Software\\Brindlex\\End To End",
                                      builtFolders(), &record);
  auto* plug = static_cast<GtkWidget*>(trackwright::gui::getCoverEditorPlug());
  ASSERT_TRUE(plug);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return gtk_widget_get_mapped(plug); })) << "the plug is embedded";
  ASSERT_TRUE(heard(trackwright::gui::EventPageTitle, "Choose Target"));
  wxWindow* frame = editorFrame();
  ASSERT_TRUE(frame);

  // The target page: the disc, ticked by the pointer.
  auto* disc = wxDynamicCast(frame->FindWindow(XRCID("DiscCheckbox")), wxCheckBox);
  ASSERT_TRUE(disc);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return placed && disc->IsShownOnScreen() && laidOut(disc); }));
  const bool ticked = !disc->GetValue();
  if (ticked) {
    EXPECT_TRUE(wxtest::clickOn(disc, wxPoint(8, disc->GetSize().y / 2)));
    ASSERT_TRUE(wxtest::pumpUntil([&] { return disc->GetValue(); })) << "the click ticks the disc";
  }
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_target"));
  // Every label of the page is whole in the host's 800 x 600, "Disc radius..." among them.
  EXPECT_EQ(wholeLabels(frame), std::vector<std::string>());

  // The content page: the user clicks into the title and types it.
  ASSERT_TRUE(clickNext());
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_content"));
  EXPECT_EQ(wholeLabels(frame), std::vector<std::string>());
  auto* title = wxDynamicCast(frame->FindWindow(XRCID("TitleTextCtrl")), wxTextCtrl);
  ASSERT_TRUE(title);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return title->IsShownOnScreen() && laidOut(title); }));
  EXPECT_TRUE(wxtest::clickOn(title));
  // The host hands the keyboard to the editor's plug.
  ASSERT_TRUE(wxtest::pumpUntil([&] { return gtk_widget_has_focus(socket) && title->HasFocus(); }))
      << "the click gives the editor the keyboard: socket " << gtk_widget_has_focus(socket) << ", title "
      << title->HasFocus();
  wxUIActionSimulator().Text("Kettle Songs");
  ASSERT_TRUE(wxtest::pumpUntil([&] { return title->GetValue() == "Kettle Songs"; }))
      << "typed: \"" << title->GetValue().utf8_string() << "\"";
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_content_title"));

  // The disc's design page: New Text, then the content's title from its menu.
  ASSERT_TRUE(clickNext());
  ced::CEditorPanel* design = nullptr;
  std::function<void(wxWindow*)> findDesign = [&](wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
      if (auto* page = dynamic_cast<ced::CEditorPanel*>(child); page && page->IsShownOnScreen()) design = page;
      findDesign(child);
    }
  };
  ASSERT_TRUE(wxtest::pumpUntil([&] {
    findDesign(frame);
    return design && laidOut(design->getEditorView());
  }));
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_design"));
  EXPECT_EQ(wholeLabels(frame), std::vector<std::string>());
  veko::P<graphics::components::CGraphicScreenButton> newText = design->getScreenButton(0);
  ASSERT_TRUE(newText);
  graphics::components::CEditor* editor = design->getEditorView();
  const auto document = editor->getDocument();
  const int before = document->getElementCount();
  GdkPixbuf* empty = pictureOf(window);
  ASSERT_TRUE(empty);
  {
    CPointerAnswer choice([] { return menuItem("Title"); });
    EXPECT_TRUE(wxtest::clickOn(design->getEditorView(),
                                wxPoint(int(newText->getTopLeft().x + newText->getSize().x / 2),
                                        int(newText->getTopLeft().y + newText->getSize().y / 2))));
    ASSERT_TRUE(wxtest::pumpUntil([&] { return document->getElementCount() == before + 1; }))
        << "the menu's Title inserts a text" << (choice.answered() ? "" : " (no menu with Title showed)");
  }
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_design_title"));
  {
    // The title shows its text on the disc: without the selection's handles,
    // its box holds dark pixels the empty design had not.
    const graphics::CRectD box = document->getElement(before)->getBoundingRect();
    editor->clearSelection(true);
    editor->Refresh();
    GdkPixbuf* shown = pictureOf(window);
    ASSERT_TRUE(shown);
    const graphics::CPointD corner = editor->documentToWindow({box.x, box.y});
    const graphics::CPointD far = editor->documentToWindow({box.right(), box.bottom()});
    int hostX = 0, hostY = 0;
    const wxPoint onScreen = editor->ClientToScreen(wxPoint(int(corner.x), int(corner.y)));
    gdk_window_get_origin(gtk_widget_get_window(window), &hostX, &hostY);
    const GdkRectangle area{onScreen.x - hostX, onScreen.y - hostY, int(far.x - corner.x), int(far.y - corner.y)};
    EXPECT_GT(newlyDark(empty, shown, area), 30)
        << "the title at " << area.x << "," << area.y << " " << area.width << "x" << area.height;
    EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_design_title_shown"));
    g_object_unref(shown);
  }
  g_object_unref(empty);

  // The print page takes the design.
  ASSERT_TRUE(clickNext());
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_print"));
  EXPECT_EQ(wholeLabels(frame), std::vector<std::string>());

  ASSERT_TRUE(clickNext());
  EXPECT_TRUE(trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_IS_LAST_PAGE, 0, 0, 0));
  ASSERT_TRUE(heard(trackwright::gui::EventPageTitle, "What next?"));

  // The real what-next page, with "Back to Main Menu" first.
  ced::CWhatNextPanel* whatNext = nullptr;
  std::function<void(wxWindow*)> find = [&](wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
      if (auto* page = dynamic_cast<ced::CWhatNextPanel*>(child)) whatNext = page;
      find(child);
    }
  };
  find(frame);
  ASSERT_TRUE(whatNext);
  ced::CPrettyMenu* menu = whatNext->getMenu();
  ASSERT_TRUE(wxtest::pumpUntil([&] { return whatNext->IsShownOnScreen() && laidOut(menu); }));
  ASSERT_GT(menu->getItemCount(), 0);
  veko::P<ced::CPrettyMenuItem> mainMenu = menu->getItem(0);
  EXPECT_EQ(mainMenu->getLabel().utf8_string(), "Back to Main Menu");
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_what_next"));
  EXPECT_EQ(wholeLabels(frame), std::vector<std::string>());

  // The ticked disc changed the project: the editor asks first, the user
  // answers No, and the host hears that the editor wants to close.
  std::string question;
  CPointerAnswer answer([&] { return noButton(question); });
  events.clear();
  EXPECT_TRUE(wxtest::clickOn(menu, mainMenu->getRect().GetPosition() + wxPoint(20, mainMenu->getRect().height / 2)));
  ASSERT_TRUE(wxtest::pumpUntil([&] { return heard(trackwright::gui::EventCloseRequested); }))
      << "question: \"" << question << "\"";
  if (ticked) {
    EXPECT_TRUE(answer.answered());
    EXPECT_NE(question.find("The changes have not been saved!"), std::string::npos) << question;
  }
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_closing"));
}

// The host's window in a process of its own, as a host program has it: the
// plug asks that process's socket for the keyboard by an XEmbed message,
// and the keys typed come to the plug from there.
class EmbeddedEditorInAnotherProcess : public EmbeddedEditorEndToEnd {
protected:
  void SetUp() override { startModule(); }
  void TearDown() override {
    trackwright::gui::releaseCoverEditor();
    if (input >= 0) ::close(input);
    if (output) g_io_channel_unref(output);
    if (host > 0) {
      ::kill(host, SIGTERM);
      ::waitpid(host, nullptr, 0);
    }
  }
  // Starts the host program; false when it gives no socket.
  ::testing::AssertionResult startHost() {
    gchar* argv[] = {const_cast<gchar*>(SOCKET_HOST), nullptr};
    GError* error = nullptr;
    int out = -1;
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &host, &input,
                                  &out, nullptr, &error)) {
      ::testing::AssertionResult failed = ::testing::AssertionFailure() << "the host did not start: " << error->message;
      g_error_free(error);
      return failed;
    }
    output = g_io_channel_unix_new(out);
    g_io_channel_set_close_on_unref(output, TRUE);
    g_io_channel_set_flags(output, GIOFlags(g_io_channel_get_flags(output) | G_IO_FLAG_NONBLOCK), nullptr);
    std::string id;
    if (!wxtest::pumpUntil([&] { return readLine(id); }, std::chrono::seconds(60)))
      return ::testing::AssertionFailure() << "the host gave no socket";
    socketId = std::strtoul(id.c_str(), nullptr, 10);
    if (!socketId) return ::testing::AssertionFailure() << "the host gave \"" << id << "\"";
    return ::testing::AssertionSuccess();
  }
  // A whole line from the host when one has come.
  bool readLine(std::string& line) {
    gchar* text = nullptr;
    gsize length = 0;
    if (g_io_channel_read_line(output, &text, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL || !text) return false;
    line.assign(text, length);
    g_free(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
  }
  bool hostHeardFocus() {
    std::string line;
    while (readLine(line))
      if (line == "focus") heardFocus = true;
    return heardFocus;
  }

  GPid host = 0;
  int input = -1;
  GIOChannel* output = nullptr;
  unsigned long socketId = 0;
  bool heardFocus = false;
};

TEST_F(EmbeddedEditorInAnotherProcess, AClickIntoAFieldGetsTheKeyboardFromTheHostsSocketAndTypingArrives) {
  ASSERT_TRUE(startHost());
  trackwright::gui::createCoverEditor(socketId, "en-US", "Software\\Brindlex\\Other Process", builtFolders(),
                                      &record);
  auto* plug = static_cast<GtkWidget*>(trackwright::gui::getCoverEditorPlug());
  ASSERT_TRUE(plug);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return gtk_widget_get_mapped(plug); }, std::chrono::seconds(60)))
      << "the plug is embedded in the other process's socket";
  wxWindow* frame = editorFrame();
  ASSERT_TRUE(frame);
  // A target, ticked by the pointer, then the content page, as the host's Next asks for it.
  auto* disc = wxDynamicCast(frame->FindWindow(XRCID("DiscCheckbox")), wxCheckBox);
  ASSERT_TRUE(disc);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return disc->IsShownOnScreen() && laidOut(disc); }, std::chrono::seconds(60)));
  if (!disc->GetValue()) {
    EXPECT_TRUE(wxtest::clickOn(disc, wxPoint(8, disc->GetSize().y / 2)));
    ASSERT_TRUE(wxtest::pumpUntil([&] { return disc->GetValue(); })) << "the click ticks the disc";
  }
  trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_GOTO_NEXT_PAGE, 0, 0, 0);
  ASSERT_TRUE(wxtest::pumpUntil([] { return pageIndex() == 1; }));
  auto* title = wxDynamicCast(frame->FindWindow(XRCID("TitleTextCtrl")), wxTextCtrl);
  ASSERT_TRUE(title);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return title->IsShownOnScreen() && laidOut(title); }));
  EXPECT_TRUE(wxtest::clickOn(title));
  // The other process's socket takes the keyboard for the plug, which hands it to the field.
  ASSERT_TRUE(wxtest::pumpUntil([&] { return hostHeardFocus() && title->HasFocus(); }))
      << "socket " << heardFocus << ", title " << title->HasFocus();
  wxUIActionSimulator().Text("Kettle Songs");
  ASSERT_TRUE(wxtest::pumpUntil([&] { return title->GetValue() == "Kettle Songs"; }))
      << "typed: \"" << title->GetValue().utf8_string() << "\"";
  EXPECT_TRUE(saveHostScreenshot(plug, "covereditor_host_other_process_typed"));
}

} // namespace

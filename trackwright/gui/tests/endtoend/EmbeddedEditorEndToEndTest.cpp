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
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ced/app/CApp.h"
#include "ced/design/CEditorPanel.h"
#include "ced/printpage/CPrintPanel.h"
#include "ced/printpage/CPrintoutCorrectionDialog.h"
#include "ced/themepages/CEditorPanelItem.h"
#include "ced/wizard/core/CWizard.h"
#include "graphics/components/controls/CGraphicScreenButton.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/model/CGraphicContainer.h"
#include "ced/wizard/core/CWhatNextPanel.h"
#include "ced/wizard/widgets/CPrettyMenu.h"
#include "shared/Loop.h"
#include "shared/MenuItems.h"
#include "shared/Screen.h"
#include "shared/WindowStacking.h"
#include "support/ManagedDisplay.h"
#include "support/WxScreenshot.h"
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
  EXPECT_TRUE(guitest::drawnThrough()) << "a window was not drawn";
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
  guitest::loopUntil([&] { return wxtest::clippedLabels(frame).empty(); }, std::chrono::seconds(10));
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
    source = g_timeout_add(25, &CPointerAnswer::look, this);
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
    // Aimed at where the widget lies now: one laid out again or moved since
    // the pointer went is pointed at again.
    if (state == Pointing && wxtest::widgetMiddle(widget) != target) {
      point(widget, now);
    } else if (state == Pointing && wxGetMousePosition() == target && now - since > std::chrono::milliseconds(50)) {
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

// The disc's row of the target page ticked by the pointer, as a person does.
::testing::AssertionResult discTicked(wxWindow* frame) {
  auto* disc = wxDynamicCast(frame->FindWindow(XRCID("DiscCheckbox")), wxCheckBox);
  if (!disc) return ::testing::AssertionFailure() << "no Disc row";
  if (!guitest::loopUntil([&] { return disc->IsShownOnScreen() && laidOut(disc); }, std::chrono::seconds(60)))
    return ::testing::AssertionFailure() << "the Disc row does not show";
  if (disc->GetValue()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult clicked = wxtest::clickOn(disc, wxPoint(8, disc->GetSize().y / 2));
  if (!clicked) return clicked;
  if (!guitest::loopUntil([&] { return disc->GetValue(); }))
    return ::testing::AssertionFailure() << "the click does not tick the disc";
  return ::testing::AssertionSuccess();
}

// The page of that kind that shows below the frame, once GTK has laid it out.
template <typename Page>
Page* shownPage(wxWindow* frame) {
  Page* found = nullptr;
  std::function<void(wxWindow*)> find = [&](wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
      if (auto* page = dynamic_cast<Page*>(child); page && page->IsShownOnScreen() && laidOut(page)) found = page;
      find(child);
    }
  };
  guitest::loopUntil([&] {
    find(frame);
    return found != nullptr;
  });
  return found;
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
    // Once a process: GDK keeps each text it is given.
    static const bool backends = (gdk_set_allowed_backends("x11"), true);
    (void)backends;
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
    if (!guitest::loopUntil([&] { return pageIndex() == before + 1; }))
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
  ASSERT_TRUE(guitest::loopUntil([&] { return gtk_widget_get_mapped(plug); })) << "the plug is embedded";
  ASSERT_TRUE(heard(trackwright::gui::EventPageTitle, "Choose Target"));
  wxWindow* frame = editorFrame();
  ASSERT_TRUE(frame);

  // The target page: the disc, ticked by the pointer.
  auto* disc = wxDynamicCast(frame->FindWindow(XRCID("DiscCheckbox")), wxCheckBox);
  ASSERT_TRUE(disc);
  ASSERT_TRUE(guitest::loopUntil([&] { return placed; }));
  const bool ticked = !disc->GetValue();
  ASSERT_TRUE(discTicked(frame));
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_target"));
  // Every label of the page is whole in the host's 800 x 600, "Disc radius..." among them.
  EXPECT_EQ(wholeLabels(frame), std::vector<std::string>());

  // The content page: the user clicks into the title and types it.
  ASSERT_TRUE(clickNext());
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_content"));
  EXPECT_EQ(wholeLabels(frame), std::vector<std::string>());
  auto* title = wxDynamicCast(frame->FindWindow(XRCID("TitleTextCtrl")), wxTextCtrl);
  ASSERT_TRUE(title);
  ASSERT_TRUE(guitest::loopUntil([&] { return title->IsShownOnScreen() && laidOut(title); }));
  EXPECT_TRUE(wxtest::clickOn(title));
  // The host hands the keyboard to the editor's plug.
  ASSERT_TRUE(guitest::loopUntil([&] { return gtk_widget_has_focus(socket) && title->HasFocus(); }))
      << "the click gives the editor the keyboard: socket " << gtk_widget_has_focus(socket) << ", title "
      << title->HasFocus();
  wxUIActionSimulator().Text("Kettle Songs");
  ASSERT_TRUE(guitest::loopUntil([&] { return title->GetValue() == "Kettle Songs"; }))
      << "typed: \"" << title->GetValue().utf8_string() << "\"";
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_content_title"));

  // The disc's design page: New Text, then the content's title from its menu.
  ASSERT_TRUE(clickNext());
  ced::CEditorPanel* design = shownPage<ced::CEditorPanel>(frame);
  ASSERT_TRUE(design);
  ASSERT_TRUE(guitest::loopUntil([&] { return laidOut(design->getEditorView()); }));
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
    ASSERT_TRUE(guitest::loopUntil([&] { return document->getElementCount() == before + 1; }))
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
  ASSERT_TRUE(guitest::loopUntil([&] { return whatNext->IsShownOnScreen() && laidOut(menu); }));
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
  ASSERT_TRUE(guitest::loopUntil([&] { return heard(trackwright::gui::EventCloseRequested); }))
      << "question: \"" << question << "\"";
  if (ticked) {
    EXPECT_TRUE(answer.answered());
    EXPECT_NE(question.find("The changes have not been saved!"), std::string::npos) << question;
  }
  EXPECT_TRUE(saveHostScreenshot(window, "covereditor_host_endtoend_closing"));
}

// Steps polled from a GLib timer, which runs on inside the loops of the
// dialogs that a click opens; each is tried until it is done. One not done
// within a minute fails the test and ends the process: a walk stuck inside
// a dialog's loop cannot hang.
class CDialogSteps {
public:
  using Step = std::function<bool()>;
  CDialogSteps() { source = g_timeout_add(25, &CDialogSteps::tick, this); }
  ~CDialogSteps() {
    if (source) g_source_remove(source);
  }
  void then(const std::string& what, Step step) { steps.push_back({what, std::move(step)}); }
  bool done() const { return next == steps.size(); }

private:
  using Clock = std::chrono::steady_clock;
  struct SStep {
    std::string what;
    Step step;
  };
  static gboolean tick(gpointer data) {
    auto* self = static_cast<CDialogSteps*>(data);
    if (self->done()) return G_SOURCE_CONTINUE;
    if (!self->since) self->since = Clock::now();
    if (self->steps[self->next].step()) {
      ++self->next;
      self->since.reset();
    } else if (Clock::now() - *self->since > std::chrono::seconds(60)) {
      ADD_FAILURE() << "waited too long for: " << self->steps[self->next].what;
      std::fflush(stdout);
      std::_Exit(1);
    }
    return G_SOURCE_CONTINUE;
  }
  std::vector<SStep> steps;
  size_t next = 0;
  std::optional<Clock::time_point> since;
  guint source = 0;
};

// The toolkit's print dialog, while it shows.
GtkWidget* printDialog() {
  return wxtest::findShown(
      [](GtkWidget* widget) { return std::string(G_OBJECT_TYPE_NAME(widget)) == "GtkPrintUnixDialog"; });
}

// Where the printers' list of the print dialog shows the printer, on the screen.
std::optional<wxPoint> printerRow(GtkWidget* dialog, const std::string& printer) {
  GtkWidget* list = wxtest::findShown([dialog](GtkWidget* widget) {
    return GTK_IS_TREE_VIEW(widget) && gtk_widget_get_toplevel(widget) == dialog;
  });
  GtkTreeModel* model = list ? gtk_tree_view_get_model(GTK_TREE_VIEW(list)) : nullptr;
  GtkTreeIter row;
  for (bool more = model && gtk_tree_model_get_iter_first(model, &row); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
      if (gtk_tree_model_get_column_type(model, column) != G_TYPE_STRING) continue;
      gchar* name = nullptr;
      gtk_tree_model_get(model, &row, column, &name, -1);
      const bool wanted = name && printer == name;
      g_free(name);
      if (!wanted) continue;
      GtkTreePath* place = gtk_tree_model_get_path(model, &row);
      GdkRectangle cell;
      gtk_tree_view_get_cell_area(GTK_TREE_VIEW(list), place, gtk_tree_view_get_column(GTK_TREE_VIEW(list), 1), &cell);
      gtk_tree_path_free(place);
      int x = 0, y = 0;
      gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(list), cell.x + cell.width / 2,
                                                        cell.y + cell.height / 2, &x, &y);
      const wxPoint corner = wxtest::widgetMiddle(list);
      GtkAllocation area;
      gtk_widget_get_allocation(list, &area);
      return corner - wxPoint(area.width / 2, area.height / 2) + wxPoint(x, y);
    }
  }
  return {};
}

// In the print dialog: the printer "Print to File" chosen when it is not
// yet, then Print; done once the dialog has closed. Each click goes again
// when a loaded machine lost it.
CDialogSteps::Step printToFile() {
  struct SState {
    bool shown = false;
    std::optional<std::chrono::steady_clock::time_point> chosen, printed;
  };
  auto state = std::make_shared<SState>();
  return [state] {
    GtkWidget* dialog = printDialog();
    if (!dialog) return state->shown;
    state->shown = true;
    const auto now = std::chrono::steady_clock::now();
    const auto due = [now](const std::optional<std::chrono::steady_clock::time_point>& last) {
      return !last || now - *last > std::chrono::seconds(3);
    };
    if (!gtk_window_is_active(GTK_WINDOW(dialog))) return false;
    GtkWidget* print = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    if (print && gtk_widget_is_sensitive(print)) {
      if (!due(state->printed)) return false;
      state->printed = now;
      EXPECT_TRUE(wxtest::clickWidget(print));
    } else if (const std::optional<wxPoint> row = printerRow(dialog, "Print to File"); row && due(state->chosen)) {
      state->chosen = now;
      EXPECT_TRUE(wxtest::pointAt(*row));
      wxUIActionSimulator().MouseClick();
    }
    return false;
  };
}

// A host whose option mask offers the printer adjustment: the first print on
// a new printer shows the correction dialog, whose F1 opens its help. The
// help topic reaches the host as its event 6, as the format, disc radius
// and mosaic dialogs send theirs. A suite of its own: the GUI starts once
// a process.
class EmbeddedEditorCorrectionHelp : public EmbeddedEditorEndToEnd {};

TEST_F(EmbeddedEditorCorrectionHelp, F1InThePrintCorrectionDialogReachesTheHostAsEvent6) {
  trackwright::gui::createCoverEditor(gtk_socket_get_id(GTK_SOCKET(socket)), "en-US", "Software\\Brindlex\\Help Topic",
                                      builtFolders(), &record);
  auto* plug = static_cast<GtkWidget*>(trackwright::gui::getCoverEditorPlug());
  ASSERT_TRUE(plug);
  ASSERT_TRUE(guitest::loopUntil([&] { return placed && gtk_widget_get_mapped(plug); })) << "the plug is embedded";
  wxWindow* frame = editorFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(discTicked(frame));
  ASSERT_TRUE(clickNext());
  ASSERT_TRUE(clickNext());
  auto* design = shownPage<ced::CEditorPanelItem>(frame);
  ASSERT_TRUE(design);
  // The same mask the host glue gives the wizard, with the printer adjustment.
  design->getWizard()->setOptions(design->getWizard()->getOptions() | ced::PrinterAdjustmentOption);
  {
    // A design: the first theme of the page's list, by a double click.
    auto* themes = wxDynamicCast(design->FindWindow(ced::CEditorPanelItem::ThemeListId), wxListView);
    ASSERT_TRUE(themes);
    wxRect row;
    ASSERT_TRUE(guitest::loopUntil([&] { return laidOut(themes) && themes->GetItemRect(0, row); }));
    ASSERT_TRUE(wxtest::pointAt(themes->ClientToScreen(row.GetPosition() + wxPoint(row.width / 2, row.height / 2))));
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(guitest::loopUntil([&] { return design->getEditorView()->getDocument()->getElementCount() > 0; }))
        << "the theme gives the disc no design";
  }
  ASSERT_TRUE(clickNext());
  auto* print = shownPage<ced::CPrintPanel>(frame);
  ASSERT_TRUE(print);
  ASSERT_FALSE(print->getPrintButtons().empty());
  const auto correction = [] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<ced::CPrintoutCorrectionDialog*>(window); dialog && dialog->IsModal())
        return dialog;
    return static_cast<ced::CPrintoutCorrectionDialog*>(nullptr);
  };
  CDialogSteps steps;
  steps.then("the print dialog's Print to File", printToFile());
  auto sentAt = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
  steps.then("F1 in the correction dialog", [&, sentAt] {
    if (heard(trackwright::gui::EventShowHelp, "printout_correction")) return true;
    ced::CPrintoutCorrectionDialog* dialog = correction();
    if (!dialog || !gtk_window_is_active(GTK_WINDOW(dialog->GetHandle()))) return false;
    // The key goes again when a loaded machine lost it.
    const auto now = std::chrono::steady_clock::now();
    if (*sentAt && now - **sentAt < std::chrono::seconds(10)) return false;
    if (!*sentAt) {
      EXPECT_TRUE(wxtest::saveScreenshot(dialog, "covereditor_host_print_correction"));
    }
    wxUIActionSimulator().Char(WXK_F1);
    *sentAt = now;
    return false;
  });
  steps.then("Cancel prints nothing", [&] {
    ced::CPrintoutCorrectionDialog* dialog = correction();
    if (!dialog) return true;
    wxtest::clickOn(dialog->FindWindow(wxID_CANCEL));
    return false;
  });
  events.clear();
  EXPECT_TRUE(wxtest::clickOn(print->getPrintButtons().front()));
  ASSERT_TRUE(guitest::loopUntil([&] { return steps.done() && !correction(); }, std::chrono::seconds(240)));
  EXPECT_TRUE(heard(trackwright::gui::EventShowHelp, "printout_correction"));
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
    if (!guitest::loopUntil([&] { return readLine(id); }, std::chrono::seconds(60)))
      return ::testing::AssertionFailure() << "the host gave no socket";
    socketId = std::strtoul(id.c_str(), nullptr, 10);
    if (!socketId) return ::testing::AssertionFailure() << "the host gave \"" << id << "\"";
    if (!guitest::loopUntil([&] { return readLine(id); }, std::chrono::seconds(60)))
      return ::testing::AssertionFailure() << "the host gave no window";
    hostWindow = std::strtoul(id.c_str(), nullptr, 10);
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
  unsigned long hostWindow = 0;
  bool heardFocus = false;
};

TEST_F(EmbeddedEditorInAnotherProcess, AClickIntoAFieldGetsTheKeyboardFromTheHostsSocketAndTypingArrives) {
  ASSERT_TRUE(startHost());
  trackwright::gui::createCoverEditor(socketId, "en-US", "Software\\Brindlex\\Other Process", builtFolders(),
                                      &record);
  auto* plug = static_cast<GtkWidget*>(trackwright::gui::getCoverEditorPlug());
  ASSERT_TRUE(plug);
  ASSERT_TRUE(guitest::loopUntil([&] { return gtk_widget_get_mapped(plug); }, std::chrono::seconds(60)))
      << "the plug is embedded in the other process's socket";
  wxWindow* frame = editorFrame();
  ASSERT_TRUE(frame);
  // A target, ticked by the pointer, then the content page, as the host's Next asks for it.
  ASSERT_TRUE(discTicked(frame));
  trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_GOTO_NEXT_PAGE, 0, 0, 0);
  ASSERT_TRUE(guitest::loopUntil([] { return pageIndex() == 1; }));
  auto* title = wxDynamicCast(frame->FindWindow(XRCID("TitleTextCtrl")), wxTextCtrl);
  ASSERT_TRUE(title);
  ASSERT_TRUE(guitest::loopUntil([&] { return title->IsShownOnScreen() && laidOut(title); }));
  EXPECT_TRUE(wxtest::clickOn(title));
  // The other process's socket takes the keyboard for the plug, which hands it to the field.
  ASSERT_TRUE(guitest::loopUntil([&] { return hostHeardFocus() && title->HasFocus(); }))
      << "socket " << heardFocus << ", title " << title->HasFocus();
  wxUIActionSimulator().Text("Kettle Songs");
  ASSERT_TRUE(guitest::loopUntil([&] { return title->GetValue() == "Kettle Songs"; }))
      << "typed: \"" << title->GetValue().utf8_string() << "\"";
  EXPECT_TRUE(saveHostScreenshot(plug, "covereditor_host_other_process_typed"));
}

// The editor's message, from the host's Next with nothing ticked, lies
// over the other process's window: transient for it and stacked above it
// by the window manager; the host hears the message's run begin and end.
TEST_F(EmbeddedEditorInAnotherProcess, TheEditorsMessageStaysOverTheHostsWindowAndTheHostHearsItsRun) {
  ASSERT_TRUE(startHost());
  trackwright::gui::createCoverEditor(socketId, "en-US", "Software\\Brindlex\\Other Process", builtFolders(),
                                      &record);
  auto* plug = static_cast<GtkWidget*>(trackwright::gui::getCoverEditorPlug());
  ASSERT_TRUE(plug);
  ASSERT_TRUE(guitest::loopUntil([&] { return gtk_widget_get_mapped(plug); }, std::chrono::seconds(60)));
  events.clear();
  struct SSeen {
    unsigned long host = 0;
    Window transient = None;
    bool above = false;
    std::string told;
    int looks = 0;
    bool done = false;
  } seen;
  seen.host = hostWindow;
  // The message's run holds the test inside the Next: a timer looks at the
  // message once the manager has framed it, and answers it.
  const guint watch = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* seen = static_cast<SSeen*>(data);
        GtkWidget* message = wxtest::findShown([](GtkWidget* widget) { return GTK_IS_MESSAGE_DIALOG(widget); });
        // A message that never comes ends the wait below on its own.
        if (!message || !guitest::framedByTheManager(message)) {
          seen->done = ++seen->looks >= 1200;
          return !seen->done;
        }
        seen->transient = guitest::transientFor(message);
        seen->above = guitest::stackedAbove(guitest::xWindowOf(message), seen->host);
        // The manager lists a window it framed in its stacking a little
        // later, on a loaded machine some turns later.
        if (!seen->above && ++seen->looks < 1200) return G_SOURCE_CONTINUE;
        gchar* text = nullptr;
        g_object_get(message, "text", &text, nullptr);
        seen->told = text ? text : "";
        g_free(text);
        // The screen as a person sees it: the message and the page drawn.
        guitest::drawnThrough();
        guitest::saveScreen("covereditor_host_other_process_message");
        gtk_dialog_response(GTK_DIALOG(message), GTK_RESPONSE_OK);
        seen->done = true;
        return G_SOURCE_REMOVE;
      },
      &seen);
  EXPECT_EQ(trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_GOTO_NEXT_PAGE, 0, 0, 0), 0);
  if (!seen.done) g_source_remove(watch);
  EXPECT_EQ(seen.told, "Please select a target to design!");
  EXPECT_EQ(seen.transient, Window(hostWindow)) << "the message is not transient for the host's window";
  EXPECT_TRUE(seen.above) << "the message is not stacked above the host's window";
  std::vector<std::string> runs;
  for (const SEvent& event : events)
    if (event.code == trackwright::gui::EventModalRunBegins || event.code == trackwright::gui::EventModalRunEnds)
      runs.push_back(std::to_string(event.code) + " " + event.text);
  EXPECT_EQ(runs, (std::vector<std::string>{"8 1", "9 0"}));
  EXPECT_EQ(pageIndex(), 0);
}

} // namespace

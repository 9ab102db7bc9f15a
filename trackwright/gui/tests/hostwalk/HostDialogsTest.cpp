// Every dialog, message box and pop-up menu of the editor inside the example
// host, from its page, menu, button or double click, comes to rest over the
// host's window and is closed in each way a person closes it: its OK and
// Cancel buttons, Escape and the window manager's close button. After each
// the host runs on and the project is what it was (or holds what OK added);
// at the end the host's close saves it, and the file holds what was
// confirmed and nothing that was cancelled. A walk per page, each in a
// process and on a display of its own.

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <utility>

#include "HostWalk.h"
#include "shared/OwnProcess.h"
#include "support/WindowPlacement.h"

namespace {

using namespace hostwalk;

// SANE without back ends, as on a machine without scanners: the image
// acquire dialog asks SANE for devices each time it opens, and the machine's
// back ends would probe for hardware no test has.
struct SNoScanners {
  SNoScanners() : folder(fs::temp_directory_path() / ("hostdialogs-nosane-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
    std::ofstream(folder / "dll.conf") << "";
    ::setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
  }
  ~SNoScanners() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
};
const SNoScanners noScanners;

// The editor's modal window on top, the one that holds GTK's grab: a wx
// dialog, a message box, a file chooser, the text editor; null while none
// shows (or a pop-up menu holds the grab).
GtkWidget* modalOnTop() {
  GtkWidget* grab = gtk_grab_get_current();
  GtkWidget* top = grab ? gtk_widget_get_toplevel(grab) : nullptr;
  if (top && GTK_IS_WINDOW(top) && gtk_window_get_window_type(GTK_WINDOW(top)) == GTK_WINDOW_TOPLEVEL &&
      gtk_widget_get_mapped(top) && gtk_window_get_modal(GTK_WINDOW(top)))
    return top;
  // A modal run that takes no grab (the text editor's, when the host's
  // windows are not kept from input) disables the editor's other windows.
  if (grab) return nullptr;
  wxWindow* editor = nullptr;
  for (wxWindow* window : wxTopLevelWindows)
    if (className(window) == "wxNativeContainerWindow") editor = window;
  if (!editor || editor->IsEnabled()) return nullptr;
  GtkWidget* shown = nullptr;
  for (wxWindow* window : wxTopLevelWindows) {
    auto* own = dynamic_cast<wxTopLevelWindow*>(window);
    if (own && own != editor && own->IsShownOnScreen() && own->IsEnabled() && !own->GetTitle().StartsWith("Help"))
      shown = own->GetHandle();
  }
  return shown;
}

// Each control of a wx dialog lies inside it, and a label has the room its
// text needs: a dialog sized for another toolkit's metrics cuts them off
// once the window manager's frame takes its share.
::testing::AssertionResult showsWhole(wxWindow* dialog) {
  if (!dialog) return ::testing::AssertionSuccess();
  const wxRect client(wxPoint(0, 0), dialog->GetClientSize());
  for (wxWindow* child : dialog->GetChildren()) {
    if (!child->IsShown() || child->IsTopLevel()) continue;
    const std::string name = child->GetLabel().utf8_string();
    if (!client.Contains(child->GetRect()))
      return ::testing::AssertionFailure() << "\"" << name << "\" lies outside the dialog's " << client.width << " x "
                                           << client.height;
    if (dynamic_cast<wxStaticText*>(child) && child->GetSize().y < child->GetBestSize().y)
      return ::testing::AssertionFailure() << "\"" << name << "\" is cut: " << child->GetSize().y << " of "
                                           << child->GetBestSize().y << " pixels high";
  }
  return ::testing::AssertionSuccess();
}

// What the window says it is: a message box's text, else its title.
std::string describe(GtkWidget* window) {
  if (!window) return "nothing";
  if (GTK_IS_MESSAGE_DIALOG(window)) {
    gchar* text = nullptr;
    g_object_get(window, "text", &text, nullptr);
    std::string said = text ? text : "";
    g_free(text);
    return said;
  }
  const char* title = gtk_window_get_title(GTK_WINDOW(window));
  return title ? title : "";
}

// A dialog's name as a file name: its letters and digits, a '-' for each run
// of the rest.
std::string fileName(const std::string& name) {
  std::string file;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      file += char(std::tolower(static_cast<unsigned char>(c)));
    } else if (!file.empty() && file.back() != '-') {
      file += '-';
    }
  }
  while (!file.empty() && file.back() == '-') file.pop_back();
  return file;
}

// What identifies a dialog: its title or a message box's text begins so.
using Match = std::function<bool(GtkWidget*)>;

Match saying(const std::string& start) {
  return [=](GtkWidget* window) { return describe(window).compare(0, start.size(), start) == 0; };
}

// A file chooser whose title begins so.
Match choosingFiles(const std::string& title) {
  return [=](GtkWidget* window) { return GTK_IS_FILE_CHOOSER(window) && saying(title)(window); };
}

// The wx window of a toplevel GTK window, if wx made it.
wxWindow* wxWindowOf(GtkWidget* window) {
  for (wxWindow* top : wxTopLevelWindows)
    if (top->GetHandle() == window) return top;
  return nullptr;
}

enum class EClose { Ok, Cancel, Escape, CloseBox };

const char* nameOf(EClose how) {
  switch (how) {
  case EClose::Ok: return "OK";
  case EClose::Cancel: return "Cancel";
  case EClose::Escape: return "Escape";
  case EClose::CloseBox: return "the close button";
  }
  return "?";
}

// The button of the window that confirms or cancels: a GTK dialog's by its
// response, a wx window's by its id or label.
GtkWidget* closingButton(GtkWidget* window, EClose how) {
  if (!window) return nullptr;
  const bool ok = how == EClose::Ok;
  if (GTK_IS_DIALOG(window)) {
    // A question without Cancel is kept by No.
    const std::vector<int> responses = ok ? std::vector<int>{GTK_RESPONSE_OK, GTK_RESPONSE_ACCEPT, GTK_RESPONSE_YES}
                                          : std::vector<int>{GTK_RESPONSE_CANCEL, GTK_RESPONSE_NO};
    for (int response : responses)
      if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), response);
          button && gtk_widget_get_mapped(button))
        return button;
  }
  wxWindow* own = wxWindowOf(window);
  if (!own) return nullptr;
  wxWindow* button = own->FindWindow(ok ? wxID_OK : wxID_CANCEL);
  if (!button || !button->IsShownOnScreen()) button = nullptr;
  for (const char* label : ok ? std::vector<const char*>{"OK", "Ok"} : std::vector<const char*>{"Cancel", "Quit"})
    if (!button) button = labelled(label, own);
  return button && button->IsShownOnScreen() ? button->GetHandle() : nullptr;
}

// The project as the host and the editor's pages show it.
struct SProject {
  int page = -2;
  std::string title;
  int rows = 0;
  int elements = 0;
  std::string name;
  // The themes the design page lists.
  int themes = 0;
  bool operator==(const SProject&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SProject& p) {
  return out << "page " << p.page << ", title \"" << p.title << "\", " << p.rows << " rows, " << p.elements
             << " elements, named \"" << p.name << "\", " << p.themes << " themes";
}

// Every window of the editor with the name, shown or not.
std::vector<wxWindow*> allNamed(const wxString& name) {
  std::vector<wxWindow*> found;
  std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
    if (window->GetName() == name) found.push_back(window);
    for (wxWindow* child : window->GetChildren()) visit(child);
  };
  for (wxWindow* top : wxTopLevelWindows) visit(top);
  return found;
}

SProject currentProject() {
  SProject p;
  p.page = TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex();
  if (GtkWidget* window = hostWindow())
    if (const char* title = gtk_window_get_title(GTK_WINDOW(window))) p.title = title;
  for (wxWindow* grid : allNamed("ItemsGrid"))
    if (auto* g = dynamic_cast<wxGrid*>(grid)) p.rows += g->GetNumberRows();
  for (wxWindow* list : allNamed("ElementsList"))
    if (auto* l = dynamic_cast<wxListCtrl*>(list)) p.elements += l->GetItemCount();
  for (wxWindow* field : allNamed("TitleTextCtrl"))
    if (auto* t = dynamic_cast<wxTextCtrl*>(field)) p.name += t->GetValue().utf8_string();
  if (auto* list = dynamic_cast<wxListCtrl*>(ofClass("CThemeList"))) p.themes = list->GetItemCount();
  return p;
}

// Whether a window of the program holds the keyboard's grab, as a pop-up
// menu takes it once it shows.
bool keyboardGrabbed() {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
  return keyboard && gdk_display_device_is_grabbed(display, keyboard);
}

// Whether a pop-up menu shows (an item of any label is enough).
bool menuShows() {
  return wxtest::findShown([](GtkWidget* widget) {
           return GTK_IS_MENU_ITEM(widget) && GTK_IS_MENU(gtk_widget_get_parent(widget));
         }) != nullptr;
}

// All the entries of a project file, one after the other.
std::string projectFile(const fs::path& file) {
  wxFileInputStream in(wxString::FromUTF8(file.string()));
  if (!in.IsOk()) return {};
  wxZipInputStream zip(in);
  std::string text;
  while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
    char buffer[4096];
    while (zip.Read(buffer, sizeof buffer).LastRead() > 0) text.append(buffer, zip.LastRead());
  }
  return text;
}

// The file chooser that shows takes the path: typed into its name field,
// Enter; the keys go again if they were lost, until the effect comes.
CWalk::Step typingIntoChooser(const fs::path& file, std::function<bool()> effect) {
  return [file, effect, typedAt = std::make_shared<std::optional<Clock::time_point>>()] {
    if (effect()) return true;
    GtkWidget* chooser = modalOnTop();
    if (!chooser || !GTK_IS_FILE_CHOOSER(chooser) || !gtk_window_is_active(GTK_WINDOW(chooser))) return false;
    if (*typedAt && Clock::now() - **typedAt < std::chrono::seconds(10)) return false;
    *typedAt = Clock::now();
    wxUIActionSimulator keys;
    keys.Char('A', wxMOD_CONTROL);
    keys.Text(file.string().c_str());
    keys.Char(WXK_RETURN);
    return false;
  };
}

// The walk ended with its last step: the host ended with it.
::testing::AssertionResult endedWith(const CWalk& walk, const std::string& last) {
  if (walk.isDone() || walk.pending() == last) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the host ended while the walk waited for: " << walk.pending();
}

// One dialog, message box or pop-up menu of a page: how it opens from the
// page, what identifies it, the ways it is closed, what is typed into it
// before each close, and what an OK adds to the project.
struct SDialog {
  SDialog(std::string name, std::function<void(CWalk&)> open, Match is, std::vector<EClose> closers)
      : name(std::move(name)), open(std::move(open)), is(std::move(is)), closers(std::move(closers)) {}

  std::string name;
  std::function<void(CWalk&)> open;
  Match is;
  std::vector<EClose> closers;
  std::function<void(CWalk&, EClose)> fill;
  int okAddsElements = 0;
  int okAddsRows = 0;
  int okAddsThemes = 0;
  // The host's title after an OK, when the OK names the project (a save).
  std::optional<std::string> okTitle;
  // Rows that come however it closes (the row a new entry's editor is for).
  int addsRows = 0;
  // What follows the close on the way back to the page (a dialog that the
  // closed one was opened from).
  std::function<void(CWalk&)> back;
};

class HostDialogs : public ::testing::Test {
protected:
  void SetUp() override { OWN_PROCESS_OR_RUN_HERE(); }
  static void SetUpTestSuite() {
    // Settings and user data of the test's own, as a fresh user has them.
    static const std::string data = fs::temp_directory_path() / ("cover-hostdialogs-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    ::setenv("XDG_CONFIG_HOME", (data + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (data + "/data").c_str(), 1);
    ::setenv("HOME", data.c_str(), 1);
    folder() = data;
  }
  static fs::path& folder() {
    static fs::path path;
    return path;
  }

  // The target page shows; the user ticks Jewel Case, which changes the
  // project, and goes on by the host's Next for each page more.
  void reachPage(int pages) {
    walk.then("the target page", [] { return hostWindow() && control("JewelCaseCheckbox")(); });
    walk.then("Jewel Case ticked", clickUntil(control("JewelCaseCheckbox", wxPoint(8, 8)), [] {
                wxWindow* box = named("JewelCaseCheckbox");
                auto* check = dynamic_cast<wxCheckBox*>(box);
                return check && check->GetValue();
              }));
    for (int page = 1; page <= pages; ++page)
      walk.then("Next to page " + std::to_string(page),
                clickUntil(widget([] { return hostButton("Next >"); }),
                           [page] { return TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex() == page; }));
    walk.then("the page settled", [this] {
      kept = currentProject();
      return true;
    });
  }

  // The dialog opened and closed in each of its ways.
  void walkThrough(const SDialog& dialog) {
    for (EClose how : dialog.closers) {
      const std::string what = dialog.name + " closed by " + nameOf(how);
      walk.then(what + ": the project before", [this] {
        kept = currentProject();
        return true;
      });
      const size_t opening = walk.size();
      dialog.open(walk);
      walk.nameFrom(opening, what);
      // Shown and given the keyboard, as a person sees it come.
      walk.then(what + ": it shows", [this, dialog] {
        GtkWidget* top = modalOnTop();
        if (!top || !dialog.is(top) || !gtk_window_is_active(GTK_WINDOW(top))) return false;
        shown = top;
        g_object_add_weak_pointer(G_OBJECT(top), reinterpret_cast<gpointer*>(&shown));
        return true;
      });
      const bool first = how == dialog.closers.front();
      walk.then(what + ": it rests over the host, drawn",
                restsOverTheHost(what, first ? "covereditor_host_dialog_" + fileName(dialog.name) : ""));
      const size_t filling = walk.size();
      if (dialog.fill) dialog.fill(walk, how);
      walk.then("it is still over the host", [this, what] {
        if (const ::testing::AssertionResult over = wxtest::liesOver(shown, hostWindow()); !over)
          CWalk::fail(what + ": it moved away from the host: " + over.message());
        return true;
      });
      close(how);
      walk.then("it went", [this] { return !shown || !gtk_widget_get_mapped(shown); });
      if (dialog.back) dialog.back(walk);
      walk.nameFrom(filling, what);
      walk.then(what + ": the host runs on with its project", [this, how, dialog, what] {
        if (modalOnTop() || !hostWindow() || !CWalk::atTheHostsLoop()) return false;
        SProject now = currentProject();
        SProject expected = kept;
        expected.rows += dialog.addsRows;
        if (how == EClose::Ok) {
          expected.elements += dialog.okAddsElements;
          expected.rows += dialog.okAddsRows;
          expected.themes += dialog.okAddsThemes;
          if (dialog.okTitle) expected.title = *dialog.okTitle;
        }
        if (!(now == expected)) {
          std::ostringstream said;
          said << what << ": the project is " << now << ", not " << expected;
          CWalk::fail(said.str());
        }
        return true;
      });
    }
  }

  // The dialog comes to rest over the host's window (the editor places its
  // own once the window manager has mapped them) and is drawn there; then
  // its screenshot, if it has a name, is taken. One that stays away fails
  // the walk, saying where it is.
  CWalk::Step restsOverTheHost(const std::string& what, const std::string& picture) {
    struct SState {
      std::optional<Clock::time_point> since;
      gulong drawing = 0;
      bool drawn = false;
    };
    auto state = std::make_shared<SState>();
    return [this, what, picture, state] {
      if (!shown) CWalk::fail(what + ": it went before it came to rest");
      if (!state->since) state->since = Clock::now();
      if (const ::testing::AssertionResult over = wxtest::liesOver(shown, hostWindow()); !over) {
        if (Clock::now() - *state->since > std::chrono::seconds(30)) CWalk::fail(what + ": " + over.message());
        return false;
      }
      // A draw asked for once it lies there has gone through the whole
      // window by the next tick.
      if (!state->drawing) {
        state->drawing = g_signal_connect(shown, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer drawn) {
                                            *static_cast<bool*>(drawn) = true;
                                            return FALSE;
                                          }),
                                          &state->drawn);
        gtk_widget_queue_draw(shown);
        return false;
      }
      if (!state->drawn) return false;
      g_signal_handler_disconnect(shown, std::exchange(state->drawing, 0));
      if (!picture.empty()) saveScreen(picture);
      if (const ::testing::AssertionResult whole = showsWhole(wxWindowOf(shown)); !whole)
        CWalk::fail(what + ": " + whole.message());
      return true;
    };
  }

  void close(EClose how) {
    const auto gone = [this] { return !shown || !gtk_widget_get_mapped(shown); };
    const auto window = [this]() -> GtkWidget* { return shown; };
    switch (how) {
    case EClose::Ok:
    case EClose::Cancel:
      walk.then("the click", clickUntil(widget([this, how] { return closingButton(shown, how); }), gone));
      break;
    case EClose::Escape: walk.then("the key", pressUntil(WXK_ESCAPE, wxMOD_NONE, window, gone)); break;
    case EClose::CloseBox: walk.then("the click", clickUntil(closeBox(window), gone)); break;
    }
  }

  // A pop-up menu opened and left by Escape; nothing of the project changes.
  // The menu shows the entry (any entry for none).
  void popUp(const std::string& name, std::function<void(CWalk&)> open, const std::string& entry) {
    walk.then(name + ": the project before", [this] {
      kept = currentProject();
      return true;
    });
    const size_t opening = walk.size();
    open(walk);
    walk.nameFrom(opening, name);
    walk.then(name + " left by Escape", [entry, sent = std::make_shared<std::optional<Clock::time_point>>(),
                                          seen = std::make_shared<std::optional<Clock::time_point>>()] {
      if (!(entry.empty() ? menuShows() : menuItem(entry) != nullptr)) return bool(*sent);
      const auto now = Clock::now();
      if (!*seen) *seen = now;
      // Keys sent before the menu held the keyboard are lost: the key goes
      // once it holds it (or a while after it showed), again soon.
      const bool due = *sent ? now - **sent > std::chrono::seconds(3)
                             : keyboardGrabbed() || now - **seen > std::chrono::seconds(1);
      if (due) {
        *sent = now;
        wxUIActionSimulator().Char(WXK_ESCAPE);
      }
      return false;
    });
    walk.then(name + ": the host runs on with its project", [this, name] {
      if (menuShows() || !hostWindow() || !CWalk::atTheHostsLoop()) return false;
      const SProject now = currentProject();
      if (!(now == kept)) {
        std::ostringstream said;
        said << name << ": the project is " << now << ", not " << kept;
        CWalk::fail(said.str());
      }
      return true;
    });
  }

  // The host's close asks; its question closed by Cancel, Escape and the
  // close button keeps the window, Yes saves the project into the file.
  void saveAtTheClose(const fs::path& file) {
    const SDialog question{"the question at the host's close",
                           [](CWalk& w) { w.then("the host's window closes", closeHostWindow([] { return saveQuestion(); })); },
                           saying("The changes have not been saved!"),
                           {EClose::Cancel, EClose::Escape, EClose::CloseBox}};
    walkThrough(question);
    walk.then("the question once more", closeHostWindow([] { return saveQuestion() != nullptr; }));
    walk.then("Yes saves first", clickUntil(messageButton([] { return saveQuestion(); }, GTK_RESPONSE_YES),
                                            [] { return !saveQuestion(); }));
    answerFileChooser(file);
  }

  // The dialogs walked through, then the host's close saves the project:
  // what its file holds.
  std::string walkThenSave(const std::vector<SDialog>& dialogs, const std::string& name) {
    for (const SDialog& dialog : dialogs) walkThrough(dialog);
    const fs::path saved = folder() / name;
    saveAtTheClose(saved);
    EXPECT_EQ(walk.runHost({}), 0);
    EXPECT_TRUE(endedWith(walk, "the file chooser takes " + saved.string()));
    return projectFile(saved);
  }

  void answerFileChooser(const fs::path& file) {
    walk.then("the file chooser takes " + file.string(), typingIntoChooser(file, [file] { return fs::exists(file); }));
  }

  CWalk walk;
  SProject kept;
  GtkWidget* shown = nullptr;
};

// The steps that open a dialog, a pop-up menu or a menu's entry.
using Opener = std::function<void(CWalk&)>;

// A click on the named control of the page (a dialog shows after it).
Opener clicking(const wxString& name) {
  return [=](CWalk& w) {
    w.then("a click on " + name.utf8_string(), clickUntil(control(name), [] { return modalOnTop() != nullptr; }));
  };
}

// A click on the wx button with the label inside the editor's modal window.
Opener clickingInDialog(const wxString& label) {
  return [=](CWalk& w) {
    auto before = std::make_shared<GtkWidget*>(nullptr);
    w.then("the dialog to click " + label.utf8_string() + " in", [before] { return (*before = modalOnTop()) != nullptr; });
    w.then("a click on " + label.utf8_string(),
           clickUntil(inside([before, label] { return labelled(label, wxWindowOf(*before)); }),
                      [before] { return modalOnTop() && modalOnTop() != *before; }));
  };
}

// The entry of the pop-up menu that shows.
Opener choosing(const std::string& entry) {
  return [=](CWalk& w) {
    w.then("the entry " + entry, clickUntil(widget([entry] { return menuItem(entry); }),
                                             [entry] { return !menuItem(entry) && modalOnTop(); }));
  };
}

// The title of the window's menu bar with the label, then its entry.
GtkWidget* barItem(const std::string& label) {
  return wxtest::findShown([&](GtkWidget* widget) {
    return GTK_IS_MENU_ITEM(widget) && GTK_IS_MENU_BAR(gtk_widget_get_parent(widget)) && showsLabel(widget, label);
  });
}

Opener fromMenuBar(const std::string& menu, const std::string& entry) {
  return [=](CWalk& w) {
    auto before = std::make_shared<GtkWidget*>(nullptr);
    w.then("the window with the menu " + menu, [before] { return (*before = modalOnTop()) != nullptr; });
    w.then("the menu " + menu, clickUntil(widget([menu] { return barItem(menu); }), [entry] { return menuItem(entry); }));
    w.then("its entry " + entry, clickUntil(widget([entry] { return menuItem(entry); }),
                                           [before] { return modalOnTop() && modalOnTop() != *before; }));
  };
}

// A tool of the editor's tool bar, by its tip (GTK gives it to the tool's
// button).
GtkWidget* tool(const std::string& tip) {
  return wxtest::findShown([&](GtkWidget* widget) {
    if (!gtk_widget_get_ancestor(widget, GTK_TYPE_TOOL_ITEM)) return false;
    gchar* text = gtk_widget_get_tooltip_text(widget);
    const bool same = text && tip == text;
    g_free(text);
    return same;
  });
}

Opener clickingTool(const std::string& tip) {
  return [=](CWalk& w) {
    w.then("the tool " + tip, clickUntil(widget([tip] { return tool(tip); }), [] { return modalOnTop() != nullptr; }));
  };
}

Opener then(Opener first, Opener second) {
  return [=](CWalk& w) {
    first(w);
    second(w);
  };
}

// The design page's canvas as the display shows it.
struct SCanvas {
  wxWindow* window = nullptr;
  int width = 0, height = 0;
  std::vector<guchar> rgb;
  bool dark(int x, int y, int sum) const {
    const guchar* p = &rgb[size_t(y * width + x) * 3];
    return p[0] + p[1] + p[2] < sum;
  }
};

std::optional<SCanvas> canvas() {
  SCanvas shown;
  shown.window = ofClass("CEditor");
  if (!shown.window || !laidOut(shown.window)) return {};
  GtkWidget* own = shown.window->GetHandle();
  GdkWindow* drawn = gtk_widget_get_window(own);
  if (!drawn || !gdk_window_is_viewable(drawn)) return {};
  gdk_display_sync(gdk_display_get_default());
  GtkAllocation area;
  gtk_widget_get_allocation(own, &area);
  const int x = gtk_widget_get_has_window(own) ? 0 : area.x, y = gtk_widget_get_has_window(own) ? 0 : area.y;
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(drawn, x, y, area.width, area.height);
  if (!picture) return {};
  shown.width = gdk_pixbuf_get_width(picture);
  shown.height = gdk_pixbuf_get_height(picture);
  shown.rgb.resize(size_t(shown.width * shown.height) * 3);
  for (int row = 0; row < shown.height; ++row)
    for (int column = 0; column < shown.width; ++column) {
      const guchar* p = gdk_pixbuf_get_pixels(picture) + row * gdk_pixbuf_get_rowstride(picture) +
                        column * gdk_pixbuf_get_n_channels(picture);
      std::copy(p, p + 3, &shown.rgb[size_t(row * shown.width + column) * 3]);
    }
  g_object_unref(picture);
  return shown;
}

// The canvas's screen buttons, dark boxes in a column at the left of its
// drawing, right of the ruler: New Table, New Graphic, New Text, Background.
Finder screenButton(int index) {
  return [=]() -> std::optional<wxPoint> {
    const std::optional<SCanvas> shown = canvas();
    if (!shown) return {};
    for (int x = 0; x < std::min(shown->width, 200); ++x) {
      std::vector<int> middles;
      for (int y = 0, start = -1; y <= shown->height; ++y) {
        const bool dark = y < shown->height && shown->dark(x, y, 330);
        if (dark && start < 0) start = y;
        if (!dark && start >= 0) {
          if (y - start > 25) middles.push_back((start + y) / 2);
          start = -1;
        }
      }
      if (middles.size() < 4) continue;
      if (int(middles.size()) <= index) return {};
      return shown->window->ClientToScreen(wxPoint(x + 16, middles[size_t(index)]));
    }
    return {};
  };
}

// The middle of the design's page, where the editor puts what it inserts:
// the page's black frame is the canvas's only long black lines.
Finder pageMiddle() {
  return [=]() -> std::optional<wxPoint> {
    const std::optional<SCanvas> shown = canvas();
    if (!shown) return {};
    // The first and the last line across the canvas, along x or y, that is
    // black for a third of its length.
    const auto lines = [&](bool columns, int& first, int& last) {
      const int count = columns ? shown->width : shown->height, length = columns ? shown->height : shown->width;
      first = last = -1;
      for (int i = 0; i < count; ++i) {
        int black = 0;
        for (int j = 0; j < length; ++j) black += columns ? shown->dark(i, j, 60) : shown->dark(j, i, 60);
        if (black <= length / 3) continue;
        if (first < 0) first = i;
        last = i;
      }
    };
    int left = -1, right = -1, top = -1, bottom = -1;
    lines(true, left, right);
    lines(false, top, bottom);
    if (left < 0 || top < 0 || right - left < 50 || bottom - top < 50) return {};
    return shown->window->ClientToScreen(wxPoint((left + right) / 2, (top + bottom) / 2));
  };
}

Opener onScreenButton(int index, const std::string& entry) {
  return [=](CWalk& w) {
    w.then("the screen button for " + entry, clickUntil(screenButton(index), [entry] { return menuItem(entry); }));
  };
}

// The menu of the element in the page's middle, by a right click.
Opener rightClickingThePageMiddle(const std::string& entry) {
  return [=](CWalk& w) {
    w.then("a right click on the element in the page's middle",
           clickUntil(pageMiddle(), [entry] { return menuItem(entry); }, 1, wxMOUSE_BTN_RIGHT));
  };
}

Opener doubleClickingThePageMiddle() {
  return [](CWalk& w) {
    w.then("a double click on the element in the page's middle",
           clickUntil(pageMiddle(), [] { return modalOnTop() != nullptr; }, 2));
  };
}

// Typed at the end of the text field that has the focus in the modal
// window, once it has; again when the keys were lost.
std::function<void(CWalk&, EClose)> typing(std::function<std::string(EClose)> text) {
  return [=](CWalk& w, EClose how) {
    const std::string typed = text(how);
    w.then("typing " + typed, [typed, typedAt = std::make_shared<std::optional<Clock::time_point>>()] {
      GtkWidget* top = modalOnTop();
      if (!top || !gtk_window_is_active(GTK_WINDOW(top))) return false;
      // GTK's focus: wx's may still name the window the dialog came from.
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
      wxTextEntryBase* field = nullptr;
      std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
        if (field) return;
        if (auto* entry = dynamic_cast<wxTextEntryBase*>(window);
            entry && focus && (focus == window->GetHandle() || gtk_widget_is_ancestor(focus, window->GetHandle())))
          field = entry;
        for (wxWindow* child : window->GetChildren()) visit(child);
      };
      if (wxWindow* own = wxWindowOf(top)) visit(own);
      if (!field) return false;
      if (field->GetValue().utf8_string().find(typed) != std::string::npos) return true;
      if (*typedAt && Clock::now() - **typedAt < std::chrono::seconds(10)) return false;
      *typedAt = Clock::now();
      wxUIActionSimulator keys;
      keys.Char(WXK_END, wxMOD_CONTROL);
      keys.Text((" " + typed).c_str());
      return false;
    });
  };
}

// The button closes the editor's modal window on top; the one it was
// opened from, if any, is on top then.
Opener closingOnTop(EClose how) {
  return [how](CWalk& w) {
    auto top = std::make_shared<GtkWidget*>(nullptr);
    w.then("the editor's window on top", [top] { return (*top = modalOnTop()) != nullptr; });
    w.then(std::string(nameOf(how)) + " closes it", clickUntil(widget([top, how] { return closingButton(*top, how); }),
                                                               [top] { return modalOnTop() != *top; }));
  };
}

void cancelOnTop(CWalk& w) { closingOnTop(EClose::Cancel)(w); }

// OK for a window without Cancel.
void okOnTop(CWalk& w) { closingOnTop(EClose::Ok)(w); }

const std::vector<EClose> allWays{EClose::Ok, EClose::Cancel, EClose::Escape, EClose::CloseBox};
const std::vector<EClose> keepingWays{EClose::Cancel, EClose::Escape, EClose::CloseBox};

// Its dialogs, the project tools' questions and file choosers, the help.
class HostDialogsOnTheTargetPage : public HostDialogs {};

TEST_F(HostDialogsOnTheTargetPage, EachClosesInEveryWayAndTheHostKeepsTheWork) {
  reachPage(0);
  popUp("the paper formats' list", [](CWalk& w) {
    w.then("its arrow", clickUntil([]() -> std::optional<wxPoint> {
      wxWindow* box = named("JewelCaseFormatsComboBox");
      if (!box || !laidOut(box)) return {};
      return box->ClientToScreen(wxPoint(box->GetSize().x - 12, box->GetSize().y / 2));
    }, [] { return menuShows(); }));
  }, "");
  SDialog formatEditor("Formats... > Add (the format editor)", then(clicking("JewelCaseFormatButton"), clickingInDialog("Add")),
                       saying("Paper Format Editor"), keepingWays);
  formatEditor.back = [](CWalk& w) {
    w.then("Cancel closes the formats", clickUntil(widget([] { return closingButton(modalOnTop(), EClose::Cancel); }),
                                                   [] { return !modalOnTop(); }));
  };
  SDialog openNot("Open project, its question answered No: the file chooser",
                  then(clickingTool("Open project"), [](CWalk& w) {
                    w.then("No to the question", clickUntil(messageButton([] { return saveQuestion(); }, GTK_RESPONSE_NO),
                                                           [] { return modalOnTop() && GTK_IS_FILE_CHOOSER(modalOnTop()); }));
                  }),
                  choosingFiles("Open"), keepingWays);
  const std::vector<SDialog> dialogs{
      {"Formats...", clicking("JewelCaseFormatButton"), saying("Available paper formats"), allWays},
      {"Disc diameter...", clicking("DiscRadiusButton"), saying("Disc diameter"), allWays},
      formatEditor,
      {"New project's question", clickingTool("New project"), saying("The changes have not been saved!"), keepingWays},
      {"Open project's question", clickingTool("Open project"), saying("The changes have not been saved!"), keepingWays},
      openNot,
      {"Save project's file chooser", clickingTool("Save project"), choosingFiles("Save"), keepingWays},
  };
  const std::string project = walkThenSave(dialogs, "target.cedprj");
  EXPECT_NE(project.find("jewel-case"), std::string::npos) << project;
}

// The import's menu, message and file choosers, the entry editor, the
// question before the list is cleared.
class HostDialogsOnTheContentPage : public HostDialogs {};

TEST_F(HostDialogsOnTheContentPage, EachClosesInEveryWayAndTheHostKeepsTheWork) {
  reachPage(1);
  const Opener importMenu = [](CWalk& w) {
    w.then("Import", clickUntil(control("ImportButton"), [] { return menuItem("From files"); }));
  };
  popUp("the import menu", importMenu, "From files");
  const auto importing = [&](const std::string& entry) { return then(importMenu, choosing(entry)); };
  // The entry editor has OK and no Cancel; a new row's editor comes with the row.
  const std::vector<EClose> entryWays{EClose::Ok, EClose::Escape, EClose::CloseBox};
  SDialog newRow("New Row (the entry editor)", clicking("NewButton"), saying("Edit entry"), entryWays);
  newRow.addsRows = 1;
  // Its Ready takes a picture only, which none was given.
  const Opener acquiring = then(clicking("EditButton"), clickingInDialog("Load thumbnail"));
  SDialog acquire("Edit on a row > Load thumbnail (the image acquire dialog)", acquiring, saying("Acquire Image"),
                  keepingWays);
  acquire.back = okOnTop;
  // The sources its Import image offers; an address given none is no download.
  const auto importingImage = [&](const std::string& entry) {
    return then(then(acquiring, [](CWalk& w) {
      w.then("Import image", clickUntil(inside([] { return labelled("Import image", wxWindowOf(modalOnTop())); }),
                                        [] { return menuItem("From file"); }));
    }), choosing(entry));
  };
  SDialog imageFile("the image acquire dialog's Import image > From file", importingImage("From file"),
                    choosingFiles("Open image"), keepingWays);
  imageFile.back = then(cancelOnTop, okOnTop);
  SDialog imageAddress("the image acquire dialog's Import image > From internet", importingImage("From internet"),
                       saying("Enter the internet address"), allWays);
  imageAddress.back = then(cancelOnTop, okOnTop);
  SDialog rowDoubleClick("a double click on the row (the entry editor)", [](CWalk& w) {
    w.then("a double click on the row", clickUntil(inside([] { return named("ItemsGrid"); }, wxPoint(160, 40)),
                                                   [] { return modalOnTop() != nullptr; }, 2));
  }, saying("Edit entry"), entryWays);
  const std::vector<SDialog> dialogs{
      {"Import > From CD", importing("From CD"), saying("No CD or DVD drive was found."),
       {EClose::Ok, EClose::Escape, EClose::CloseBox}},
      {"Import > From playlist file", importing("From playlist file"), choosingFiles("Import playlist file"), keepingWays},
      {"Import > From text file", importing("From text file"), choosingFiles("Import text file"), keepingWays},
      {"Import > From files", importing("From files"), choosingFiles(""), keepingWays},
      newRow,
      {"Edit on a row (the entry editor)", clicking("EditButton"), saying("Edit entry"), entryWays},
      acquire,
      imageFile,
      imageAddress,
      rowDoubleClick,
      {"Clear's question", clicking("ClearButton"), saying("If you continue your inputs will be discarded."),
       keepingWays},
  };
  const std::string project = walkThenSave(dialogs, "content.cedprj");
  // The two rows that New Row made.
  EXPECT_NE(project.find("Title 2"), std::string::npos) << project;
}

// The canvas's menus, the table editor from a double click and the
// element's menu, the dialog it opens, the image choosers, the mosaic's word.
class HostDialogsOnTheDesignPage : public HostDialogs {};

TEST_F(HostDialogsOnTheDesignPage, EachClosesInEveryWayAndTheHostKeepsTheWork) {
  reachPage(2);
  walk.then("the canvas", [] { return screenButton(3)().has_value(); });
  popUp("New Text's menu", onScreenButton(2, "Text"), "Text");
  popUp("New Table's menu", onScreenButton(0, "Table"), "Table");
  popUp("New Graphic's menu", onScreenButton(1, "Open Image"), "Open Image");
  popUp("Background's menu", onScreenButton(3, "Create Mosaik Cover"), "Create Mosaik Cover");
  popUp("a theme's menu", [](CWalk& w) {
    w.then("a right click on a theme", clickUntil(inside([] { return ofClass("CThemeList"); }, wxPoint(70, 60)),
                                                  [] { return menuItem("Change Theme"); }, 1, wxMOUSE_BTN_RIGHT));
  }, "Change Theme");

  // New Table > Table inserts a table in the page's middle, without a dialog.
  onScreenButton(0, "Table")(walk);
  walk.then("New Table > Table inserts a table", clickUntil(widget([] { return menuItem("Table"); }),
                                                           [] { return currentProject().elements == 1; }));
  popUp("the table's menu", rightClickingThePageMiddle("Edit"), "Edit");
  SDialog insideTableEditor("the table editor's Format > Font...",
                            then(doubleClickingThePageMiddle(), fromMenuBar("Format", "Font...")), saying("Formatting"),
                            allWays);
  insideTableEditor.back = cancelOnTop;
  const std::vector<SDialog> dialogs{
      {"a double click on the table (the table editor)", doubleClickingThePageMiddle(), saying("Table Editor"), allWays},
      {"the element's menu > Edit (the table editor)", then(rightClickingThePageMiddle("Edit"), choosing("Edit")),
       saying("Table Editor"), allWays},
      insideTableEditor,
      {"New Graphic > Open Image", then(onScreenButton(1, "Open Image"), choosing("Open Image")),
       choosingFiles("Open image"), keepingWays},
      {"Background > Open Image", then(onScreenButton(3, "Open Image"), choosing("Open Image")),
       choosingFiles("Open Background Image"), keepingWays},
      {"Background > Create Mosaik Cover", then(onScreenButton(3, "Create Mosaik Cover"), choosing("Create Mosaik Cover")),
       saying("There is no image item data available."), {EClose::Ok, EClose::Escape, EClose::CloseBox}},
  };
  const std::string project = walkThenSave(dialogs, "design.cedprj");
  EXPECT_NE(project.find("<table"), std::string::npos) << project;
}

// A theme's row in the design page's list, by the start of its name.
Finder themeRow(const wxString& name) {
  return [=]() -> std::optional<wxPoint> {
    auto* list = dynamic_cast<wxListCtrl*>(ofClass("CThemeList"));
    if (!list || !laidOut(list)) return {};
    const long row = list->FindItem(-1, name, true);
    wxRect bounds;
    if (row < 0 || !list->GetItemRect(row, bounds)) return {};
    return list->ClientToScreen(wxPoint(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2));
  };
}

Opener rightClickingTheme(const wxString& name, const std::string& entry) {
  return [=](CWalk& w) {
    w.then("a right click on the theme " + name.utf8_string(),
           clickUntil(themeRow(name), [entry] { return menuItem(entry); }, 1, wxMOUSE_BTN_RIGHT));
  };
}

// The theme list's menu on a theme of the user's own and the question
// before the theme goes: kept, it is listed and its file is there.
class HostDialogsOfTheThemes : public HostDialogs {};

TEST_F(HostDialogsOfTheThemes, EachClosesInEveryWayAndOnlyYesDeletesTheTheme) {
  // A theme of the user's own, where a download puts it.
  const fs::path own = folder() / "data/brindlex/dovez-irerid/themes/Mine.cedtheme";
  fs::create_directories(own.parent_path());
  fs::copy_file(fs::canonical("/proc/self/exe").parent_path() / "themes/Ocean.cedtheme", own,
                fs::copy_options::overwrite_existing);
  reachPage(2);
  walk.then("the canvas", [] { return screenButton(3)().has_value(); });
  popUp("the own theme's menu", rightClickingTheme("Mine", "Delete Theme"), "Delete Theme");
  const Opener deleting = then(rightClickingTheme("Mine", "Delete Theme"), choosing("Delete Theme"));
  SDialog kept("the own theme's menu > Delete Theme's question", deleting, saying("Really delete this theme?"),
               keepingWays);
  kept.back = [own](CWalk& w) {
    w.then("the theme is still there", [own] {
      if (!fs::exists(own)) CWalk::fail("the theme's file went: " + own.string());
      return themeRow("Mine")().has_value();
    });
  };
  SDialog deleted("the own theme's menu > Delete Theme's question answered Yes", deleting,
                  saying("Really delete this theme?"), {EClose::Ok});
  deleted.okAddsThemes = -1;
  deleted.back = [own](CWalk& w) { w.then("the theme's file went", [own] { return !fs::exists(own); }); };
  EXPECT_NE(walkThenSave({kept, deleted}, "themes.cedprj").find("jewel-case"), std::string::npos);
}

// Short words for each way of closing: a loaded machine types slowly.
std::string shortName(EClose how) {
  switch (how) {
  case EClose::Ok: return "ok";
  case EClose::Cancel: return "cancel";
  case EClose::Escape: return "escape";
  case EClose::CloseBox: return "box";
  }
  return "?";
}

// The text editor from New Text's menu and a double click, each closed in
// every way with words of its own typed.
class HostDialogsOfTheTextEditor : public HostDialogs {};

TEST_F(HostDialogsOfTheTextEditor, EachClosesInEveryWayAndOnlyWhatOKConfirmedIsSaved) {
  reachPage(2);
  walk.then("the canvas", [] { return screenButton(3)().has_value(); });
  SDialog textEditor("New Text > Text (the text editor)", then(onScreenButton(2, "Text"), choosing("Text")),
                     saying("Text Editor"), allWays);
  textEditor.fill = typing([](EClose how) { return "new-" + shortName(how); });
  textEditor.okAddsElements = 1;
  SDialog textAgain("a double click on the text (the text editor)", doubleClickingThePageMiddle(),
                    saying("Text Editor"), allWays);
  textAgain.fill = typing([](EClose how) { return "again-" + shortName(how); });
  const std::string project = walkThenSave({textEditor, textAgain}, "text.cedprj");
  // Each way of closing typed its own words: only OK's are in the file.
  EXPECT_NE(project.find("new-ok"), std::string::npos) << project;
  EXPECT_NE(project.find("again-ok"), std::string::npos) << project;
  for (const char* way : {"cancel", "escape", "box"}) {
    EXPECT_EQ(project.find(std::string("new-") + way), std::string::npos) << way;
    EXPECT_EQ(project.find(std::string("again-") + way), std::string::npos) << way;
  }
}

// A dialog the text editor opens from its menu, closed in every way; the
// text editor's Cancel after each. A walk of its own for each dialog: they
// are slow to make on a loaded machine.
class HostDialogsInsideTheTextEditor : public HostDialogs {
protected:
  void walkInside(const std::string& menu, const std::string& entry, const std::string& title) {
    reachPage(2);
    walk.then("the canvas", [] { return screenButton(3)().has_value(); });
    // A text in the page's middle to open the text editor on.
    SDialog text("New Text > Text, the text", then(onScreenButton(2, "Text"), choosing("Text")), saying("Text Editor"),
                 {EClose::Ok});
    text.fill = typing([](EClose) { return std::string("menus"); });
    text.okAddsElements = 1;
    walkThrough(text);
    SDialog dialog("the text editor's " + menu + " > " + entry,
                   then(doubleClickingThePageMiddle(), fromMenuBar(menu, entry)), saying(title), allWays);
    dialog.back = cancelOnTop;
    EXPECT_NE(walkThenSave({dialog}, "inside.cedprj").find("menus"), std::string::npos);
  }
};

class HostDialogsInsideTheTextEditorFont : public HostDialogsInsideTheTextEditor {};
class HostDialogsInsideTheTextEditorSymbol : public HostDialogsInsideTheTextEditor {};
class HostDialogsInsideTheTextEditorUrl : public HostDialogsInsideTheTextEditor {};

TEST_F(HostDialogsInsideTheTextEditorFont, FontSettingsClosesInEveryWay) {
  walkInside("Format", "Font...", "Font Settings");
}

TEST_F(HostDialogsInsideTheTextEditorSymbol, SymbolsClosesInEveryWay) { walkInside("Insert", "Symbol...", "Symbols"); }

TEST_F(HostDialogsInsideTheTextEditorUrl, InsertUrlClosesInEveryWay) { walkInside("Insert", "URL...", "Insert URL"); }

// A label of the host's own window with the text.
GtkWidget* hostLabel(const std::string& text) {
  return wxtest::findShown([&](GtkWidget* widget) {
    return GTK_IS_LABEL(widget) && gtk_widget_get_toplevel(widget) == hostWindow() &&
           text == gtk_label_get_text(GTK_LABEL(widget));
  });
}

// The host's Next until the page with the title shows.
void nextUntil(CWalk& walk, const std::string& title) {
  auto clicked = std::make_shared<CWalk::Step>();
  auto page = std::make_shared<int>(-2);
  walk.then("Next until the page " + title, [clicked, page, title] {
    if (hostLabel(title)) return true;
    const int index = TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex();
    if (index != *page || !*clicked) {
      *page = index;
      *clicked = clickUntil(widget([] { return hostButton("Next >"); }),
                            [index] { return TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex() != index; });
    }
    (*clicked)();
    return false;
  });
}

// An entry of the what-next page's menu, drawn one below the other.
Finder prettyEntry(int index) {
  return inside([] { return ofClass("CPrettyMenu"); }, wxPoint(80, 20 + 45 * index));
}

Opener choosingPretty(int index) {
  return [=](CWalk& w) {
    w.then("the what-next entry " + std::to_string(index), clickUntil(prettyEntry(index), [] { return modalOnTop() != nullptr; }));
  };
}

// The print page's print dialog and the what-next page's entries, each
// after a design was made.
class HostDialogsOnThePrintAndWhatNextPages : public HostDialogs {};

TEST_F(HostDialogsOnThePrintAndWhatNextPages, EachClosesInEveryWayAndTheHostKeepsTheWork) {
  reachPage(2);
  walk.then("the canvas", [] { return screenButton(3)().has_value(); });
  // A text: the print page has something to print.
  SDialog design("New Text > Text, the design's text", then(onScreenButton(2, "Text"), choosing("Text")),
                 saying("Text Editor"), {EClose::Ok});
  design.fill = typing([](EClose) { return std::string("the printed text"); });
  design.okAddsElements = 1;
  walkThrough(design);
  nextUntil(walk, "Print");
  walkThrough({"Print (the print dialog)", [](CWalk& w) {
                 w.then("Print", clickUntil(inside([] { return labelled("Print"); }), [] { return modalOnTop() != nullptr; }));
               }, saying("Print"), keepingWays});
  nextUntil(walk, "What next?");
  const std::vector<SDialog> dialogs{
      {"What next > Back to Main Menu's question", choosingPretty(0), saying("The changes have not been saved!"),
       keepingWays},
      {"What next > Save project", choosingPretty(1), choosingFiles("Save"), keepingWays},
      {"What next > New project's question", choosingPretty(2), saying("The changes have not been saved!"),
       keepingWays},
      {"What next > Load project's question", choosingPretty(3), saying("The changes have not been saved!"),
       keepingWays},
  };
  EXPECT_NE(walkThenSave(dialogs, "printed.cedprj").find("the printed text"), std::string::npos);
}

// The window that shows the editor's help, if one does.
wxTopLevelWindow* helpWindow() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        top && top->IsShownOnScreen() && top->GetTitle().StartsWith("Help"))
      return top;
  return nullptr;
}

// The page a help window shows.
wxHtmlWindow* htmlIn(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* html = dynamic_cast<wxHtmlWindow*>(child)) return html;
    if (wxHtmlWindow* inner = htmlIn(child)) return inner;
  }
  return nullptr;
}

GtkWidget* helpWidget() {
  wxTopLevelWindow* help = helpWindow();
  return help ? help->GetHandle() : nullptr;
}

// The help topics of the host's Help button, of F1 in the editor and of
// the text editor's Help button show in the editor's help window; the host
// keeps its size.
class HostHelp : public HostDialogs {};

TEST_F(HostHelp, TheHostsHelpButtonF1AndADialogsHelpShowTheTopic) {
  reachPage(1);
  auto size = std::make_shared<std::pair<int, int>>();
  walk.then("the host's size", [size] {
    gtk_window_get_size(GTK_WINDOW(hostWindow()), &size->first, &size->second);
    return true;
  });
  std::vector<std::string> titles;
  const auto helpShown = [&](const std::string& what, const std::string& shot) {
    struct SDrawn {
      gulong drawing = 0;
      bool drawn = false;
    };
    auto drawn = std::make_shared<SDrawn>();
    walk.then(what + ": the topic shows", [&titles, size, what, shot, drawn] {
      wxTopLevelWindow* help = helpWindow();
      if (!help || !gtk_window_is_active(GTK_WINDOW(help->GetHandle()))) return false;
      // The topic's page is open, laid out and drawn before it is looked at.
      wxHtmlWindow* page = htmlIn(help);
      if (!page || !page->IsShownOnScreen() || !wxtest::laidOutAsWxSays(page) || page->GetOpenedPage().empty() ||
          page->ToText().Strip(wxString::both).empty())
        return false;
      if (!drawn->drawing) {
        drawn->drawing = g_signal_connect(help->GetHandle(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer done) {
                                            *static_cast<bool*>(done) = true;
                                            return FALSE;
                                          }),
                                          &drawn->drawn);
        gtk_widget_queue_draw(help->GetHandle());
        return false;
      }
      if (!drawn->drawn) return false;
      g_signal_handler_disconnect(help->GetHandle(), std::exchange(drawn->drawing, 0));
      int width = 0, height = 0;
      gtk_window_get_size(GTK_WINDOW(hostWindow()), &width, &height);
      if (width != size->first || height != size->second)
        CWalk::fail(what + ": the host's window is " + std::to_string(width) + " x " + std::to_string(height) +
                    ", not " + std::to_string(size->first) + " x " + std::to_string(size->second));
      titles.push_back(help->GetTitle().utf8_string());
      if (!shot.empty()) saveScreen(shot);
      return true;
    });
    walk.then(what + ": the help window's close button", clickUntil(closeBox(helpWidget), [] { return !helpWindow(); }));
  };
  walk.then("the host's Help", clickUntil(widget([] { return hostButton("Help"); }), [] { return helpWindow() != nullptr; }));
  helpShown("the host's Help", "covereditor_host_help");
  // The keyboard in the editor's title field: the field has GTK's focus
  // and its window the keyboard.
  const auto typingInTheTitle = [] {
    wxWindow* field = named("TitleTextCtrl");
    GtkWidget* focus = field ? gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(field->GetHandle()))) : nullptr;
    return focus && gtk_widget_has_focus(focus) &&
           (focus == field->GetHandle() || gtk_widget_is_ancestor(focus, field->GetHandle()));
  };
  walk.then("the title field", clickUntil(control("TitleTextCtrl"), typingInTheTitle));
  walk.then("F1", [typingInTheTitle, sentAt = std::make_shared<std::optional<Clock::time_point>>()] {
    if (helpWindow()) return true;
    if (!typingInTheTitle() || (*sentAt && Clock::now() - **sentAt < std::chrono::seconds(5))) return false;
    *sentAt = Clock::now();
    wxUIActionSimulator().Char(WXK_F1);
    return false;
  });
  helpShown("F1 in the editor", "");
  nextUntil(walk, "Jewel Case (Front)");
  walk.then("the canvas", [] { return screenButton(3)().has_value(); });
  then(onScreenButton(2, "Text"), choosing("Text"))(walk);
  walk.then("the text editor's Help", clickUntil(inside([] { return labelled("Help", wxWindowOf(modalOnTop())); }),
                                                 [] { return helpWindow() != nullptr; }));
  walk.then("the text editor's help: its title", [&titles] {
    wxTopLevelWindow* help = helpWindow();
    if (!help) return false;
    titles.push_back(help->GetTitle().utf8_string());
    return true;
  });
  walk.then("the help window's close button", clickUntil(closeBox(helpWidget), [] { return !helpWindow(); }));
  walk.then("Cancel closes the text editor", clickUntil(widget([] { return closingButton(modalOnTop(), EClose::Cancel); }),
                                                        [] { return !modalOnTop() && CWalk::atTheHostsLoop(); }));
  walk.then("the question at the host's close", closeHostWindow([] { return saveQuestion() != nullptr; }));
  walk.then("No ends the host", clickUntil(messageButton([] { return saveQuestion(); }, GTK_RESPONSE_NO),
                                           [] { return !saveQuestion(); }));
  EXPECT_EQ(walk.runHost({}), 0);
  EXPECT_TRUE(endedWith(walk, "No ends the host"));
  EXPECT_EQ(titles, (std::vector<std::string>{"Help: Content", "Help: Content", "Help: Editing a text"}));
}

} // namespace

// A person at the stand-alone cover editor, for the walks through the whole
// program: the pointer and keys through XTest (wxUIActionSimulator), answers
// to the dialogs, menus and file dialogs that a click opens, and where the
// program's windows and the editor's elements lie on the screen.
#pragma once

#include <poll.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "ced/app/CApp.h"
#include "ced/design/CEditorFrame.h"
#include "ced/design/CEditorPanel.h"
#include "ced/printpage/CPrintPanel.h"
#include "ced/wizard/core/CWizard.h"
#include "graphics/components/controls/CGraphicScreenButton.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/components/richtext/CEditTextDialog.h"
#include "support/WindowPlacement.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "support/WxUserInput.h"

namespace cedwalk {

using Clock = std::chrono::steady_clock;

// A fresh folder of the walk's own, with a "music" folder in it; the program
// loads from the build and keeps its settings and data there.
inline std::filesystem::path makeWalkFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "music");
  ::setenv("TRACKWRIGHT_HOME", CED_PROGRAM_FOLDER, 1);
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  return folder;
}

inline bool waitFor(const std::function<bool()>& condition, std::chrono::seconds deadline = std::chrono::seconds(60)) {
  const auto end = Clock::now() + deadline;
  while (!condition()) {
    if (Clock::now() > end) return false;
    wxTheApp->Yield(true);
    ::poll(nullptr, 0, 5);
  }
  return true;
}

// One turn of the loop, also from a step that a timer runs while wxYield
// runs (wxYield does nothing there): GLib runs the sources that are due.
inline void turnLoop() {
  const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop && loop->IsYielding()) g_main_context_iteration(nullptr, FALSE);
  else wxTheApp->Yield(true);
}

// Whether wx holds events of the program's that it has yet to handle,
// outside a wait of wx's own (which handles them only once it ends).
inline bool wxEventsPending() {
  const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  return !(loop && loop->IsYielding()) && wxTheApp->HasPendingEvents();
}

// Whether the toolkit holds events still to handle. The answers to the
// program's own questions about the clipboard, which it asks at every idle
// time, come all the while and count for nothing.
inline bool toolkitEventsPending() {
  GdkDisplay* display = gdk_display_get_default();
  if (GdkEvent* first = gdk_display_peek_event(display)) {
    const bool selection = first->type == GDK_SELECTION_NOTIFY;
    gdk_event_free(first);
    if (!selection) return true;
  }
  Display* x = gdk_x11_display_get_xdisplay(display);
  if (XEventsQueued(x, QueuedAlready) == 0) return false;
  // A look through the queue that takes nothing out of it.
  bool other = false;
  XEvent event;
  XCheckIfEvent(
      x, &event,
      [](Display*, XEvent* queued, XPointer found) -> Bool {
        if (queued->type != SelectionNotify) *reinterpret_cast<bool*>(found) = true;
        return False;
      },
      reinterpret_cast<XPointer>(&other));
  return other;
}

// The loop runs until what the last input started is handled and drawn: a
// round trip to the X server brings in all it made of the input sent
// before, and neither the toolkit nor wx holds an event still to handle,
// a frame of GTK's clock (which draws on a timer) after the last look
// that found one. A loop that never rests (a view that animates, events
// coming faster than a loaded machine handles them) ends the wait after
// the moment a person takes between steps; the steps after it wait for
// what they need.
inline void settle() {
  constexpr auto frame = std::chrono::milliseconds(20);
  const auto start = Clock::now(), end = start + std::chrono::milliseconds(300);
  auto lookAt = start + 2 * frame;
  while (Clock::now() < end) {
    if (g_main_context_pending(nullptr)) turnLoop();
    else ::poll(nullptr, 0, 2);
    if (Clock::now() < lookAt) continue;
    gdk_display_sync(gdk_display_get_default());
    if (!toolkitEventsPending() && !wxEventsPending()) return;
    lookAt = Clock::now() + frame;
  }
}

// The loop runs for the time given: a wait on what the loop cannot see,
// such as another process.
inline void runLoopFor(std::chrono::milliseconds time) {
  const auto end = Clock::now() + time;
  while (Clock::now() < end) {
    turnLoop();
    ::poll(nullptr, 0, 5);
  }
}

// Until what the look returns holds still, the same across a settled loop
// and a moment longer than the window manager takes to answer a request of
// the program's (a window placed, then laid out again at its size).
template <typename T>
bool holdsStill(const std::function<T()>& look, std::chrono::seconds deadline = std::chrono::seconds(60)) {
  constexpr auto moment = std::chrono::milliseconds(100);
  T last = look();
  auto since = Clock::now();
  return waitFor(
      [&] {
        settle();
        const T now = look();
        if (!(now == last)) {
          last = now;
          since = Clock::now();
          return false;
        }
        return Clock::now() - since >= moment;
      },
      deadline);
}

// Whether the X server shows the top-level window that holds the window:
// the program's own map comes before the window manager has placed it.
inline bool mappedByTheServer(wxWindow* window) {
  wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
  GdkWindow* own = top && top->GetHandle() ? gtk_widget_get_window(top->GetHandle()) : nullptr;
  return own && window->IsShownOnScreen() && !(gdk_window_get_state(own) & GDK_WINDOW_STATE_WITHDRAWN);
}

// Where the top-level window lies on the screen with its frame.
inline wxRect frameOf(wxWindow* window) {
  const GdkRectangle r = wxtest::frameOnScreen(window ? window->GetHandle() : nullptr);
  return wxRect(r.x, r.y, r.width, r.height);
}

// Moves the pointer to the point and waits until it is there and what its
// arrival started (the crossing into a control, a highlight) is handled: a
// click sent before lands where the pointer was.
inline ::testing::AssertionResult pointTo(wxUIActionSimulator& sim, const wxPoint& screen) {
  for (int tries = 0; tries < 3; ++tries) {
    sim.MouseMove(screen);
    if (waitFor([&] { return wxGetMousePosition() == screen; }, std::chrono::seconds(10))) {
      settle();
      return ::testing::AssertionSuccess();
    }
  }
  const wxPoint at = wxGetMousePosition();
  return ::testing::AssertionFailure() << "the pointer stays at " << at.x << "," << at.y << ", not " << screen.x
                                       << "," << screen.y;
}

template <typename T>
T* findWindow(wxWindow* root, const std::function<bool(T*)>& matches) {
  if (!root) return nullptr;
  if (auto* window = dynamic_cast<T*>(root); window && matches(window)) return window;
  for (wxWindow* child : root->GetChildren())
    if (T* found = findWindow<T>(child, matches)) return found;
  return nullptr;
}

template <typename T>
T* findLabelled(wxWindow* root, const wxString& label) {
  return findWindow<T>(root, [&](T* w) { return w->IsShownOnScreen() && wxStripMenuCodes(w->GetLabel()) == label; });
}

template <typename T>
T* findNamed(wxWindow* root, const wxString& name) {
  return findWindow<T>(root, [&](T* w) { return w->IsShownOnScreen() && w->GetName() == name; });
}

// A person's pointer and keys.
struct SPerson {
  wxUIActionSimulator sim;
  void moveTo(const wxPoint& screen) { EXPECT_TRUE(pointTo(sim, screen)); }
  void clickAt(const wxPoint& screen) {
    moveTo(screen);
    sim.MouseClick();
    settle();
  }
  void doubleClickAt(const wxPoint& screen) {
    moveTo(screen);
    sim.MouseDblClick();
    settle();
  }
  // The click goes where the window lies as the button goes down: one laid
  // out again or moved after it showed takes its controls along.
  void click(wxWindow* window) {
    ASSERT_NE(window, nullptr);
    const auto middle = [window] {
      return window->GetScreenRect().GetPosition() + wxPoint(window->GetSize().x / 2, window->GetSize().y / 2);
    };
    wxPoint at = middle();
    for (int tries = 0; tries < 20; ++tries) {
      moveTo(at);
      if (middle() == at) break;
      at = middle();
    }
    sim.MouseClick();
    settle();
  }
  void key(int code, int modifiers = wxMOD_NONE) {
    sim.Char(code, modifiers);
    settle();
  }
  void type(const std::string& text) {
    sim.Text(text.c_str());
    settle();
  }
};

// Runs the action once a top-level window that matches is shown by the X
// server, from the loop of whatever modal run is going on then; polls on a
// timer so that a modal loop started by a click runs it.
class CWhenShown {
public:
  CWhenShown(std::function<wxWindow*()> find, std::function<void(wxWindow*)> action)
      : find(std::move(find)), action(std::move(action)) {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      wxWindow* window = this->find();
      if (!window || !mappedByTheServer(window) || done) return;
      done = true;
      timer.Stop();
      this->action(window);
    });
    timer.Start(25);
  }
  bool isDone() const { return done; }

private:
  std::function<wxWindow*()> find;
  std::function<void(wxWindow*)> action;
  wxTimer timer;
  bool done = false;
};

// The file dialog the next action opens: its folder is noted and it is
// cancelled before it shows.
class CFileDialogFolder : public wxModalDialogHook {
public:
  CFileDialogFolder() { Register(); }
  ~CFileDialogFolder() override { Unregister(); }
  wxString folder;
  bool seen = false;

protected:
  int Enter(wxDialog* dialog) override {
    auto* file = dynamic_cast<wxFileDialog*>(dialog);
    if (!file) return wxID_NONE;
    seen = true;
    folder = file->GetDirectory();
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

// Answers the next file dialog as a person does, once it holds the keyboard:
// Ctrl+L for the location field unless a field holds the keyboard, Ctrl+A
// over what it holds, the path typed, and Enter once the field shows it.
// The keys go again only if they were lost (the focused field does not hold
// the path): keys sent while an answer is still being taken would land in
// the window below once the dialog closes. A dialog still up after the
// deadline is cancelled, so that a failure cannot hang the test.
// GTK's file dialog is no member of wxTopLevelWindows: the modal hook
// sees it come and go.
class CFileDialogAnswer : public wxModalDialogHook {
public:
  explicit CFileDialogAnswer(const std::string& path) : path(path) {
    Register();
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
    timer.Start(50);
  }
  ~CFileDialogAnswer() override { Unregister(); }
  bool isAnswered() const { return answered; }

protected:
  int Enter(wxDialog* dialog) override {
    if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) shown = file;
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog == shown) shown = nullptr;
  }

private:
  // Whether the dialog's focused field holds the typed path.
  bool holdsPath(GtkWindow* window) const {
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus || !GTK_IS_ENTRY(focus)) return false;
    const std::string text = gtk_entry_get_text(GTK_ENTRY(focus));
    return text.compare(0, path.size(), path) == 0;
  }
  void poll() {
    wxFileDialog* dialog = shown;
    if (!dialog) {
      if (seenAt) answered = true;
      if (answered) timer.Stop();
      return;
    }
    const auto now = Clock::now();
    if (!seenAt) seenAt = now;
    if (now - *seenAt > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the file dialog took no path";
      dialog->EndModal(wxID_CANCEL);
      return;
    }
    auto* window = GTK_WINDOW(dialog->GetHandle());
    if (!window || !gtk_window_is_active(window)) return;
    // Enter once the field shows the path and a moment after the typing:
    // the field looks the folder up as it is typed into and takes no Enter
    // before. An Enter lost goes once more, the dialog still up.
    if (typedAt && holdsPath(window)) {
      if (now - *typedAt < std::chrono::milliseconds(250)) return;
      if (!enteredAt || now - *enteredAt >= std::chrono::seconds(5)) {
        enteredAt = now;
        wxUIActionSimulator().Char(WXK_RETURN);
      }
      return;
    }
    if (typedAt && now - *typedAt < std::chrono::seconds(3)) return;
    typedAt = now;
    enteredAt.reset();
    wxUIActionSimulator sim;
    // Ctrl+L shows the location field, or hides it when a field holds the
    // keyboard already (a save dialog's name, a location field kept shown
    // since the last dialog): then the keys go there.
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus || !GTK_IS_ENTRY(focus)) {
      sim.Char('L', wxMOD_CONTROL);
      wxTheApp->Yield(true);
    }
    // A save dialog's name field holds a proposed name, part of it selected.
    sim.Char('A', wxMOD_CONTROL);
    sim.Text(path.c_str());
  }
  std::string path;
  wxTimer timer;
  std::optional<Clock::time_point> seenAt, typedAt, enteredAt;
  wxFileDialog* shown = nullptr;
  bool answered = false;
};

// Answers the next GTK message dialog as a person does, once it holds the
// keyboard: Enter for its default answer, or a click at the answer's
// button; its text is kept, and so are the responses of its buttons and the
// one Enter gives, as the dialog offered them. A dialog still up a minute
// on is answered through the toolkit, so that a failure cannot hang the
// test.
class CMessageAnswer {
public:
  // Only a message whose text holds the part; GTK_RESPONSE_NONE answers
  // with Enter. The picture, when named, is taken before the answer.
  CMessageAnswer(const std::string& part, int response, const std::string& picture = std::string())
      : part(part), response(response), picture(picture) {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
    timer.Start(50);
  }
  // Later messages that hold the part are answered too, with the response
  // given (a repeated question must not hang the test); they are counted.
  void answerLaterOnesWith(int later) { laterResponse = later; }
  bool isAnswered() const { return answered; }
  // How many of the messages came.
  int getCount() const { return count; }
  const std::string& getText() const { return text; }
  const std::vector<int>& getButtons() const { return buttons; }
  // The response of the button Enter presses: the focused one, else the default.
  int getEnterResponse() const { return enterResponse; }

private:
  void poll() {
    GtkWidget* dialog = wxtest::findShown([this](GtkWidget* widget) {
      if (!GTK_IS_MESSAGE_DIALOG(widget)) return false;
      gchar* label = nullptr;
      g_object_get(widget, "text", &label, nullptr);
      const bool holds = label && std::string(label).find(part) != std::string::npos;
      if (holds) text = label;
      g_free(label);
      return holds;
    });
    if (!dialog) {
      if (seenAt) {
        answered = true;
        shown = nullptr;
        if (laterResponse == GTK_RESPONSE_NONE) timer.Stop();
      }
      return;
    }
    if (dialog != shown) {
      // The next one: the first keeps its answer, a later one takes its own.
      if (shown || answered) response = laterResponse;
      shown = dialog;
      ++count;
      seenAt.reset();
      sentAt.reset();
      noted = false;
    }
    const auto now = Clock::now();
    if (!seenAt) seenAt = now;
    if (now - *seenAt > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the message took no answer: " << text;
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      return;
    }
    if (!gtk_window_is_active(GTK_WINDOW(dialog)) || (sentAt && now - *sentAt < std::chrono::seconds(5))) return;
    if (!noted && count == 1) noteButtons(dialog);
    noted = true;
    if (response == GTK_RESPONSE_NONE) {
      sentAt = now;
      wxUIActionSimulator().Char(WXK_RETURN);
      return;
    }
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    if (!button || !gtk_widget_get_mapped(button)) return;
    // A message is laid out again once its wrapped text has its width, and
    // may move: the click waits for a later tick until the button holds
    // still under the pointer.
    const wxPoint middle = wxtest::widgetMiddle(button);
    if (middle != aimedAt || wxGetMousePosition() != middle) {
      aimedAt = middle;
      wxUIActionSimulator().MouseMove(middle);
      return;
    }
    sentAt = now;
    wxUIActionSimulator().MouseClick();
  }
  void noteButtons(GtkWidget* dialog) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    GtkWidget* pressed = focus && GTK_IS_BUTTON(focus) ? focus : gtk_window_get_default_widget(GTK_WINDOW(dialog));
    enterResponse = pressed ? gtk_dialog_get_response_for_widget(GTK_DIALOG(dialog), pressed) : GTK_RESPONSE_NONE;
    for (int kind : {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_CLOSE,
                     GTK_RESPONSE_APPLY, GTK_RESPONSE_HELP})
      if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), kind);
          button && gtk_widget_get_visible(button))
        buttons.push_back(kind);
    if (!picture.empty()) {
      EXPECT_TRUE(wxtest::saveScreenshot(wxtest::screenImage(dialog), picture));
    }
  }
  std::string part;
  int response;
  std::string picture;
  wxTimer timer;
  std::optional<Clock::time_point> seenAt, sentAt;
  std::string text;
  std::vector<int> buttons;
  int enterResponse = GTK_RESPONSE_NONE;
  int laterResponse = GTK_RESPONSE_NONE;
  GtkWidget* shown = nullptr;
  wxPoint aimedAt = wxDefaultPosition;
  int count = 0;
  bool noted = false;
  bool answered = false;
};

// Chooses the entry of the next pop-up menu that a window or one of its
// parents opens, with the keys a person presses once the menu holds the
// keyboard: Home and Down to the entry with the label, again until the menu
// shows it highlighted (the pointer under a menu that opened there can
// highlight another), then Enter once: an Enter sent again could reach the
// window below after the menu closed.
class CMenuChoice {
public:
  // popup false: a menu of the window's menu bar.
  CMenuChoice(wxWindow* window, const wxString& label, bool popup = true) : label(label), popup(popup) {
    for (wxWindow* w = window; w; w = w->GetParent()) {
      w->Bind(wxEVT_MENU_OPEN, &CMenuChoice::onOpen, this);
      w->Bind(wxEVT_MENU_CLOSE, &CMenuChoice::onClose, this);
      windows.push_back(w);
      if (w->IsTopLevel()) break;
    }
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { press(); });
  }
  ~CMenuChoice() {
    for (wxWindow* w : windows) {
      w->Unbind(wxEVT_MENU_OPEN, &CMenuChoice::onOpen, this);
      w->Unbind(wxEVT_MENU_CLOSE, &CMenuChoice::onClose, this);
    }
  }
  bool isChosen() const { return chosen; }

private:
  void onOpen(wxMenuEvent& event) {
    event.Skip();
    if (open || chosen || event.IsPopup() != popup || !event.GetMenu()) return;
    downs = 0;
    wanted = nullptr;
    for (wxMenuItem* item : event.GetMenu()->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      ++downs;
      if (wxStripMenuCodes(item->GetItemLabelText()) == label) {
        wanted = item;
        break;
      }
    }
    open = true;
    menu = event.GetMenu();
    if (!wanted) {
      ADD_FAILURE() << "no menu entry " << label.utf8_string();
      wxTheApp->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
      return;
    }
    openedAt = Clock::now();
    keysAt.reset();
    enteredAt.reset();
    timer.Start(30);
  }
  void onClose(wxMenuEvent& event) {
    event.Skip();
    if (!open) return;
    open = false;
    timer.Stop();
    chosen = true;
  }
  void press() {
    if (!open) return;
    const auto now = Clock::now();
    // A menu still open a minute on is closed by the toolkit, so that a
    // failure cannot hang: keys do not reach a menu that never got the
    // keyboard.
    if (now - openedAt > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the menu took no choice of " << label.utf8_string();
      timer.Stop();
      wxtest::closePopup(menu->m_menu);
      return;
    }
    // Keys go to the menu once it is on the screen and the keyboard is
    // grabbed for it.
    GtkWidget* shown = menu->m_menu;
    GdkDisplay* display = gtk_widget_get_display(shown);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    if (!gtk_widget_get_mapped(shown) || !keyboard || !gdk_display_device_is_grabbed(display, keyboard)) return;
    // An Enter the menu has not taken in ten seconds goes again (the menu
    // is still open, so it cannot reach the window below).
    if (enteredAt && now - *enteredAt < std::chrono::seconds(10)) return;
    wxUIActionSimulator sim;
    if (gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(shown)) == wanted->GetMenuItem()) {
      enteredAt = now;
      sim.Char(WXK_RETURN);
      return;
    }
    // The keys again only once the last ones had their time to arrive.
    if (keysAt && now - *keysAt < std::chrono::milliseconds(500)) return;
    keysAt = now;
    sim.Char(WXK_HOME);
    for (int i = 1; i < downs; ++i) sim.Char(WXK_DOWN);
  }
  wxString label;
  bool popup;
  int downs = 0;
  Clock::time_point openedAt;
  std::optional<Clock::time_point> keysAt, enteredAt;
  bool open = false;
  bool chosen = false;
  wxMenu* menu = nullptr;
  wxMenuItem* wanted = nullptr;
  wxTimer timer;
  std::vector<wxWindow*> windows;
};

inline ced::CWizard* wizardOf() {
  auto* frame = dynamic_cast<ced::CEditorFrame*>(ced::CApp::getInstance()->getMainWindow());
  return frame ? frame->getWizard() : nullptr;
}

inline wxWindow* mainWindow() { return ced::CApp::getInstance()->getMainWindow(); }

// Where a point of the editor's document lies on the screen.
inline wxPoint onScreen(graphics::components::CEditor* editor, const graphics::CPointD& at) {
  const graphics::CPointD window = editor->documentToWindow(at);
  return editor->ClientToScreen(wxPoint(int(window.x), int(window.y)));
}

// The middle of one of the design page's screen buttons on the screen.
inline wxPoint screenButton(ced::CEditorPanel* page, int index) {
  veko::P<graphics::components::CGraphicScreenButton> button = page->getScreenButton(index);
  const graphics::CPointD corner = button->getTopLeft(), size = button->getSize();
  return page->getEditorView()->ClientToScreen(wxPoint(int(corner.x + size.x / 2), int(corner.y + size.y / 2)));
}

inline graphics::components::CEditTextDialog* shownTextDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* found = dynamic_cast<graphics::components::CEditTextDialog*>(window);
        found && found->isModal() && found->IsShownOnScreen())
      return found;
  return nullptr;
}


// The row of a target on the first page: its check box and its formats.
struct STargetRow {
  wxCheckBox* box = nullptr;
  wxComboBox* formats = nullptr;
};

inline STargetRow targetRow(const wxString& target) {
  // Each row's controls stand beside the target's name, named by its prefix.
  wxStaticText* name = findLabelled<wxStaticText>(mainWindow(), target);
  if (!name) return {};
  wxString prefix = name->GetName();
  prefix.EndsWith("Text", &prefix);
  return {findNamed<wxCheckBox>(mainWindow(), prefix + "Checkbox"),
          findNamed<wxComboBox>(mainWindow(), prefix + "FormatsComboBox")};
}

// A person at the program, started in the test's process as its main does
// it, with settings and data in a folder of the walk's own.
class CProgramWalk : public ::testing::Test {
protected:
  explicit CProgramWalk(const char* folderName = "ced-userwalk") : folderName(folderName) {}
  void SetUp() override { folder = makeWalkFolder(folderName); }
  void TearDown() override {
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    app->releaseStandAlone();
    app->setMode(ced::CApp::ModeStandAlone);
    app->setStartProjectFile(wxString());
    app->setPrintFile(wxString());
    settle();
    std::filesystem::remove_all(folder);
  }
  void startProgram(const wxString& projectFile = wxString(), const wxString& printFile = wxString()) {
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    app->setStartProjectFile(projectFile);
    app->setPrintFile(printFile);
    ASSERT_TRUE(app->onInitStandAlone());
    // The theme editor has no wizard.
    const bool wizard = app->getMode() != ced::CApp::ModeThemeEditor;
    ASSERT_TRUE(waitFor([wizard] { return mainWindow() && mappedByTheServer(mainWindow()) && (!wizard || wizardOf()); }));
    settle();
  }
  // Quit ends the program's loop, which the test does not run: the
  // program's end is the release of its window after that.
  void quitProgram() {
    wxWeakRef<wxWindow> frame(mainWindow());
    person.click(findNamed<wxButton>(mainWindow(), "QuitButton"));
    ced::CApp::getInstance()->releaseStandAlone();
    ASSERT_TRUE(waitFor([&] { return !frame; }));
    settle();
  }
  void tick(const wxString& target) {
    wxCheckBox* box = targetRow(target).box;
    ASSERT_NE(box, nullptr) << target.utf8_string();
    person.click(box);
    ASSERT_TRUE(waitFor([box] { return box->GetValue(); })) << target.utf8_string();
  }
  // The entry of a target's formats list, chosen with the keys a person uses there.
  void chooseFormat(const wxString& target, const wxString& entry) {
    wxComboBox* formats = targetRow(target).formats;
    ASSERT_NE(formats, nullptr) << target.utf8_string();
    const int wanted = formats->FindString(entry);
    ASSERT_NE(wanted, wxNOT_FOUND) << entry.utf8_string();
    person.click(formats);
    for (int tries = 0; tries < 10 && formats->GetSelection() != wanted; ++tries) {
      person.key(WXK_HOME);
      for (int i = 0; i < wanted; ++i) person.key(WXK_DOWN);
      person.key(WXK_RETURN);
      if (formats->GetSelection() != wanted) person.click(formats);
    }
    ASSERT_EQ(formats->GetSelection(), wanted) << entry.utf8_string();
  }
  // The Next button's key, then the page after it.
  void next() {
    const int at = wizardOf()->getCurrentPageIndex();
    person.key('N', wxMOD_ALT);
    ASSERT_TRUE(waitFor([at] { return wizardOf()->getCurrentPageIndex() != at; }));
    settle();
  }
  template <typename Page>
  Page* goTo() {
    for (int steps = 0; steps < 20 && !dynamic_cast<Page*>(wizardOf()->getCurrentPage()); ++steps) {
      next();
      if (::testing::Test::HasFatalFailure()) return nullptr;
    }
    return dynamic_cast<Page*>(wizardOf()->getCurrentPage());
  }
  ced::CEditorPanel* designPage() { return dynamic_cast<ced::CEditorPanel*>(wizardOf()->getCurrentPage()); }
  // An element through one of the design page's screen buttons and its menu.
  void insertThrough(ced::CEditorPanel* page, int button, const wxString& entry) {
    graphics::components::CEditor* editor = page->getEditorView();
    const int before = editor->getDocument()->getElementCount();
    CMenuChoice choice(editor, entry);
    person.clickAt(screenButton(page, button));
    ASSERT_TRUE(waitFor([&] { return choice.isChosen(); }));
    ASSERT_TRUE(waitFor([&] { return editor->getDocument()->getElementCount() == before + 1; }));
    settle();
  }
  // A title through the design page's text button: a design with nothing
  // on it has nothing to print.
  void addTitle(ced::CEditorPanel* page) { insertThrough(page, 0, "Title"); }
  // The print page, with a title on the first design page on the way.
  ced::CPrintPanel* printPage() {
    ced::CEditorPanel* design = goTo<ced::CEditorPanel>();
    if (!design) return nullptr;
    addTitle(design);
    return ::testing::Test::HasFatalFailure() ? nullptr : goTo<ced::CPrintPanel>();
  }
  // Types a path into the file dialog that the action opens.
  void answerFileDialog(const std::function<void()>& open, const std::filesystem::path& path) {
    CFileDialogAnswer fileDialog(path.string());
    open();
    ASSERT_TRUE(waitFor([&] { return fileDialog.isAnswered(); }));
  }

  std::filesystem::path folder;
  SPerson person;

private:
  const char* folderName;
};

} // namespace cedwalk

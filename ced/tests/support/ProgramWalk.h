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
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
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

// The loop runs for a moment: what the last input started is drawn.
inline void settle() {
  const auto end = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < end) {
    wxTheApp->Yield(true);
    ::poll(nullptr, 0, 10);
  }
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
  void clickAt(const wxPoint& screen) {
    sim.MouseMove(screen);
    settle();
    sim.MouseClick();
    settle();
  }
  void click(wxWindow* window) {
    ASSERT_NE(window, nullptr);
    clickAt(window->GetScreenRect().GetPosition() + wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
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

// Runs the action once a top-level window that matches is shown, from the
// loop of whatever modal run is going on then; polls on a timer so that a
// modal loop started by a click runs it.
class CWhenShown {
public:
  CWhenShown(std::function<wxWindow*()> find, std::function<void(wxWindow*)> action)
      : find(std::move(find)), action(std::move(action)) {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      wxWindow* window = this->find();
      if (!window || !window->IsShownOnScreen() || done) return;
      done = true;
      timer.Stop();
      this->action(window);
    });
    timer.Start(100);
  }
  bool isDone() const { return done; }

private:
  std::function<wxWindow*()> find;
  std::function<void(wxWindow*)> action;
  wxTimer timer;
  bool done = false;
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
    timer.Start(250);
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
    // Enter once the field shows the path, on a later tick: the field looks
    // the folder up as it is typed into and takes no Enter before. An Enter
    // lost goes once more, the dialog still up.
    if (typedAt && holdsPath(window)) {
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
    timer.Start(200);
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
    }
    const auto now = Clock::now();
    if (!seenAt) seenAt = now;
    if (now - *seenAt > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the message took no answer: " << text;
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      return;
    }
    if (!gtk_window_is_active(GTK_WINDOW(dialog)) || (sentAt && now - *sentAt < std::chrono::seconds(5))) return;
    if (!sentAt && count == 1) noteButtons(dialog);
    sentAt = now;
    if (response == GTK_RESPONSE_NONE) {
      wxUIActionSimulator().Char(WXK_RETURN);
      return;
    }
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    if (!button) return;
    wxUIActionSimulator pointer;
    pointer.MouseMove(wxtest::widgetMiddle(button));
    wxTheApp->Yield(true);
    pointer.MouseClick();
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
  int count = 0;
  bool answered = false;
};

// Chooses the entry of the next pop-up menu that a window or one of its
// parents opens, with the keys a person presses: Home and Down to the entry
// with the label, again until the menu shows it highlighted (keys that came
// before the menu held the keyboard are lost), then Enter once: an Enter
// sent again could reach the window below after the menu closed.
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
    tries = 0;
    timer.Start(700);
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
    // A menu still open a minute on is closed by the toolkit, so that a
    // failure cannot hang: keys do not reach a menu that never got the
    // keyboard.
    if (++tries > 80) {
      ADD_FAILURE() << "the menu took no choice of " << label.utf8_string();
      timer.Stop();
      wxtest::closePopup(menu->m_menu);
      return;
    }
    // The pointer can highlight the entry before the menu holds the
    // keyboard, and that Enter is lost: one the menu has not taken in ten
    // seconds is sent again (the menu is still open, so it cannot reach the
    // window below).
    if (entered && tries - enteredAt < 15) return;
    entered = false;
    wxUIActionSimulator sim;
    if (gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu->m_menu)) == wanted->GetMenuItem()) {
      entered = true;
      enteredAt = tries;
      sim.Char(WXK_RETURN);
      return;
    }
    sim.Char(WXK_HOME);
    for (int i = 1; i < downs; ++i) sim.Char(WXK_DOWN);
  }
  wxString label;
  bool popup;
  int downs = 0;
  int tries = 0;
  int enteredAt = 0;
  bool open = false;
  bool entered = false;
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
    ASSERT_TRUE(waitFor([wizard] { return mainWindow() && mainWindow()->IsShownOnScreen() && (!wizard || wizardOf()); }));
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

// The stand-alone cover editor's design pages and the theme editor as a
// person leaves them and comes back: a shown design page left alone costs
// the processor next to nothing, the theme editor offers only the commands
// that have something to act on, the disc diameter dialog names the field
// at fault in an error box, and Save project as starts beside the project.
// The program runs in the test's process, as the program's start does it,
// on a display of the test's own with openbox.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "ced/formatdialogs/CDiscRadiusDialog.h"
#include "ced/themeeditor/CThemeFrame.h"
#include "ced/wizard/core/WizardCommands.h"
#include "graphics/components/editor/CEditor.h"
#include "support/ProgramWalk.h"
#include "support/WxScreenshot.h"

// The program's display and wx are the folder's (UserWalkTest.cpp).
namespace editorwalk {

namespace fs = std::filesystem;
using namespace cedwalk;

// The processor time this process and its threads used so far, in clock ticks.
long processTicks() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), {});
  const size_t name = stat.rfind(')');
  if (name == std::string::npos) return -1;
  // After the name: state, then ten fields before utime and stime.
  std::istringstream fields(stat.substr(name + 1));
  std::string field;
  for (int i = 0; i < 11 && fields >> field; ++i) {
  }
  long user = 0, system = 0;
  fields >> user >> system;
  return fields ? user + system : -1;
}

// The share of one core the program takes while nobody touches it: the
// pointer away from its windows, its loop run as its main loop runs it
// (asleep until an event comes) for ten seconds.
double idleShareOfACore(wxWindow* shown) {
  const wxRect frame = frameOf(wxGetTopLevelParent(shown));
  wxPoint away(1275, 1019);
  if (frame.Contains(away)) away = wxPoint(2, 2);
  SPerson person;
  person.moveTo(away);
  settle();
  bool done = false;
  g_timeout_add_seconds(
      10, [](gpointer over) { return *static_cast<bool*>(over) = true, gboolean(G_SOURCE_REMOVE); }, &done);
  const long before = processTicks();
  while (!done) g_main_context_iteration(nullptr, TRUE);
  const long used = processTicks() - before;
  const double share = double(used) / double(::sysconf(_SC_CLK_TCK)) / 10.0;
  std::printf("idle for ten seconds: %ld ticks, %.1f %% of a core\n", used, share * 100);
  return share;
}

// Whether each entry is enabled, as the menu shows once a person opened it
// with a click on its title; the picture is left under the name.
std::vector<bool> enabledWhenOpened(wxFrame* frame, const wxString& menuLabel, const std::vector<int>& ids,
                                    const std::string& picture) {
  wxMenuBar* bar = frame->GetMenuBar();
  const int position = bar->FindMenu(menuLabel);
  EXPECT_NE(position, wxNOT_FOUND) << menuLabel.utf8_string();
  if (position == wxNOT_FOUND) return {};
  wxMenu* menu = bar->GetMenu(size_t(position));
  GtkWidget* title = wxtest::menuBarTitle(frame, menu);
  const auto shown = [menu] { return gtk_widget_get_mapped(menu->m_menu); };
  for (int attempt = 0; attempt < 6 && !shown(); ++attempt) {
    EXPECT_TRUE(wxtest::clickWidget(title));
    waitFor(shown, std::chrono::seconds(10));
  }
  EXPECT_TRUE(shown()) << "the menu " << menuLabel.utf8_string() << " did not open";
  settle();
  std::vector<bool> enabled;
  for (int id : ids) {
    wxMenuItem* item = menu->FindItem(id);
    EXPECT_NE(item, nullptr) << id;
    // What GTK shows: a greyed entry takes no click.
    enabled.push_back(item && gtk_widget_is_sensitive(item->GetMenuItem()));
  }
  EXPECT_TRUE(wxtest::saveScreenshot(wxtest::screenImage(menu->m_menu), picture));
  wxtest::closePopup(menu->m_menu);
  settle();
  return enabled;
}

class EditorWalk : public CProgramWalk {
protected:
  EditorWalk() : CProgramWalk("ced-editorwalk") {}
};

using IdleDesignPageWalk = EditorWalk;
using IdleThemeEditorWalk = EditorWalk;
using ThemeEditorCommandsWalk = EditorWalk;
using DiscDiameterWalk = EditorWalk;
using SaveAsFolderWalk = EditorWalk;

// A shown design page asks nothing of the clipboard's owner while nobody
// takes the clipboard: it sleeps until an event comes.
TEST_F(IdleDesignPageWalk, AShownDesignPageLeftAloneTakesUnderTwoPercentOfACore) {
  startProgram();
  tick("Jewel Case");
  ced::CEditorPanel* page = goTo<ced::CEditorPanel>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->getEditorView()->IsShownOnScreen());
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "editorwalk-idle-design-page"));
  const double share = idleShareOfACore(page);
  EXPECT_LT(share, 0.02) << "of a core while nobody touches the page";
}

TEST_F(IdleThemeEditorWalk, AShownThemeSheetLeftAloneTakesUnderTwoPercentOfACore) {
  ced::CApp::getInstance()->setMode(ced::CApp::ModeThemeEditor);
  startProgram();
  auto* frame = dynamic_cast<ced::CThemeFrame*>(mainWindow());
  ASSERT_NE(frame, nullptr);
  wxNotebook* notebook = frame->getNotebook();
  ASSERT_GT(notebook->GetPageCount(), 1u);
  // The first design sheet, by a click on its tab.
  GtkWidget* tabs = notebook->GetHandle();
  GtkWidget* tab = gtk_notebook_get_tab_label(GTK_NOTEBOOK(tabs), gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabs), 1));
  ASSERT_TRUE(wxtest::clickWidget(tab));
  ASSERT_TRUE(waitFor([&] { return notebook->GetSelection() == 1 && frame->getCurrentDesignPanel(); }));
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "editorwalk-idle-theme-sheet"));
  const double share = idleShareOfACore(frame);
  EXPECT_LT(share, 0.02) << "of a core while nobody touches the sheet";
}

// A new theme is saved as a file of its own from the File menu at once;
// on the General tab, which holds no design, Undo, Redo and Paste are grey.
TEST_F(ThemeEditorCommandsWalk, SaveAsIsThereForANewThemeAndTheGeneralTabGreysTheDesignCommands) {
  ced::CApp::getInstance()->setMode(ced::CApp::ModeThemeEditor);
  startProgram();
  auto* frame = dynamic_cast<ced::CThemeFrame*>(mainWindow());
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->getNotebook()->GetSelection(), 0) << "the General tab shows first";
  ASSERT_NE(frame->getSaveAsItem(), nullptr);
  const std::vector<bool> file =
      enabledWhenOpened(frame, "File", {frame->getSaveAsItem()->GetId()}, "editorwalk-theme-editor-file-menu");
  EXPECT_EQ(file, std::vector<bool>{true}) << "Save theme as";
  using namespace graphics::components;
  const std::vector<bool> edit =
      enabledWhenOpened(frame, "Edit", {CmdUndo, CmdRedo, CmdPaste}, "editorwalk-theme-editor-general-edit-menu");
  EXPECT_EQ(edit, (std::vector<bool>{false, false, false})) << "Undo, Redo, Paste on the General tab";
}

// The next GTK message box as a person reads it: its text, title and kind
// noted and its picture taken, then its OK clicked once it holds still
// under the pointer. A box still up a minute on is answered through the
// toolkit, so that a failure cannot hang the test.
class CMessageLook {
public:
  CMessageLook() {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
    timer.Start(50);
  }
  bool isAnswered() const { return answered; }
  std::string text, title;
  GtkMessageType kind = GTK_MESSAGE_OTHER;

private:
  void poll() {
    GtkWidget* box = wxtest::findShown([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); });
    if (!box) {
      if (seen) answered = true;
      if (answered) timer.Stop();
      return;
    }
    if (!seen) {
      seen = true;
      seenAt = Clock::now();
      gchar* said = nullptr;
      g_object_get(box, "text", &said, "message-type", &kind, nullptr);
      text = said ? said : "";
      g_free(said);
      const gchar* named = gtk_window_get_title(GTK_WINDOW(box));
      title = named ? named : "";
    }
    if (Clock::now() - seenAt > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the message took no answer: " << text;
      gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
      return;
    }
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    if (!gtk_window_is_active(GTK_WINDOW(box)) || !ok || !gtk_widget_get_mapped(ok)) return;
    const wxPoint middle = wxtest::widgetMiddle(ok);
    if (middle != aimedAt || wxGetMousePosition() != middle) {
      aimedAt = middle;
      wxUIActionSimulator().MouseMove(middle);
      return;
    }
    if (!pictured) {
      EXPECT_TRUE(wxtest::saveScreenshot(wxtest::screenImage(box), "editorwalk-disc-diameter-error"));
      pictured = true;
    }
    if (clickedAt && Clock::now() - *clickedAt < std::chrono::seconds(5)) return;
    clickedAt = Clock::now();
    wxUIActionSimulator().MouseClick();
  }
  wxTimer timer;
  bool seen = false, pictured = false, answered = false;
  Clock::time_point seenAt;
  std::optional<Clock::time_point> clickedAt;
  wxPoint aimedAt = wxDefaultPosition;
};

// "abc" as the outer diameter: OK says the outer diameter is at fault, in
// an error box, and the outer field takes the keys again.
TEST_F(DiscDiameterWalk, AnOuterDiameterThatIsNoNumberIsNamedInAnErrorBox) {
  startProgram();
  tick("Disc");
  wxButton* opener = findNamed<wxButton>(mainWindow(), "DiscRadiusButton");
  ASSERT_NE(opener, nullptr);
  wxWindow* focusAfter = nullptr;
  wxTextCtrl* outer = nullptr;
  CMessageLook box;
  CWhenShown typing(
      [] {
        for (wxWindow* window : wxTopLevelWindows)
          if (auto* dialog = dynamic_cast<ced::CDiscRadiusDialog*>(window); dialog && dialog->IsModal()) return window;
        return static_cast<wxWindow*>(nullptr);
      },
      [&](wxWindow* window) {
        auto* dialog = static_cast<ced::CDiscRadiusDialog*>(window);
        outer = dialog->getOuterField();
        person.click(outer);
        person.key('A', wxMOD_CONTROL);
        person.type("abc");
        EXPECT_EQ(outer->GetValue(), "abc");
        // The box runs inside OK's handler and is answered from its own timer.
        person.click(dialog->FindWindow(XRCID("OkButton")));
        waitFor([&] { return box.isAnswered(); });
        settle();
        focusAfter = wxWindow::FindFocus();
        EXPECT_TRUE(dialog->IsModal()) << "the dialog stays open";
        person.click(dialog->FindWindow(wxID_CANCEL));
      });
  person.click(opener);
  ASSERT_TRUE(waitFor([&] { return typing.isDone() && box.isAnswered(); }));
  EXPECT_EQ(box.text, "The outer diameter is invalid.");
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.kind, GTK_MESSAGE_ERROR) << "an error, not a piece of information";
  EXPECT_EQ(focusAfter, outer) << "the field at fault takes the keys";
}

// A project that has a file is saved as another beside it.
TEST_F(SaveAsFolderWalk, SaveProjectAsStartsInTheProjectsFolder) {
  const fs::path projects = folder / "projects", project = projects / "first.cedprj";
  fs::create_directories(projects);
  startProgram();
  tick("Jewel Case");
  CFileDialogAnswer first(project.string());
  person.key('S', wxMOD_CONTROL);
  ASSERT_TRUE(waitFor([&] { return first.isAnswered(); }));
  ASSERT_TRUE(waitFor([&] { return fs::exists(project); }));
  settle();
  // The program was started elsewhere: the test's working folder.
  ASSERT_NE(fs::current_path(), projects);
  CFileDialogFolder dialog;
  auto* frame = dynamic_cast<wxFrame*>(mainWindow());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(wxtest::chooseMenuItem(frame, 0, ced::wizardcommand::SaveProjectAs));
  ASSERT_TRUE(waitFor([&] { return dialog.seen; }));
  EXPECT_EQ(fs::weakly_canonical(dialog.folder.utf8_string()), fs::weakly_canonical(projects));
}

} // namespace editorwalk

// The stand-alone cover editor's dialogs as a person meets them, driven
// through the real controls with XTest on a display of the test's own with
// openbox: each opens over the program's window, Escape closes it, About
// leaves the keyboard on its button, and the help shows the page's topic on
// F1 and the book's contents from the ? menu. The program runs in the test's
// process, as the program's start does it.
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/weakref.h>

#include "ced/printpage/CPrintPanel.h"
#include "ced/wizard/content/CContentPanel.h"
#include "graphics/components/modal/CModalFrame.h"
#include "graphics/elements/ElementWords.h"
#include "support/ManagedDisplay.h"
#include "support/ProgramWalk.h"
#include "support/ToolkitNoise.h"
#include "support/WindowPlacement.h"
#include "support/WxScreenshot.h"

namespace {

using namespace cedwalk;

const auto* displayEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(1280, 1024));
const auto* wxEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// The shown top-level window other than the program's own whose title
// begins with the text.
wxTopLevelWindow* shownWindow(const wxString& title) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top && top != mainWindow() && top->IsShownOnScreen() && top->GetTitle().StartsWith(title)) return top;
  }
  return nullptr;
}

wxHtmlHelpController* help() { return ced::CApp::getInstance()->getHelpController(); }

wxHtmlHelpFrame* shownHelp() {
  wxHtmlHelpFrame* frame = help() ? help()->GetFrame() : nullptr;
  return frame && frame->IsShownOnScreen() ? frame : nullptr;
}

// The page the help window shows, by file name.
wxString helpPage() {
  wxHtmlHelpFrame* frame = shownHelp();
  wxHtmlHelpWindow* window = frame ? frame->GetHelpWindow() : nullptr;
  wxHtmlWindow* html = window ? window->GetHtmlWindow() : nullptr;
  return html ? html->GetOpenedPage().AfterLast('/').AfterLast(':') : wxString();
}

wxString helpText() {
  wxHtmlHelpFrame* frame = shownHelp();
  return frame && frame->GetHelpWindow() ? frame->GetHelpWindow()->GetHtmlWindow()->ToText() : wxString();
}

// A dialog that Escape leaves open is ended through the toolkit, so that a
// failure cannot hang the walk.
void closeThroughToolkit(wxTopLevelWindow* window) {
  if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  else if (auto* frame = dynamic_cast<graphics::components::CModalFrame*>(window); frame && frame->isModal())
    frame->closeModal(wxID_CANCEL);
  else window->Close(true);
}

class DialogWalk : public CProgramWalk {
protected:
  DialogWalk() : CProgramWalk("ced-dialogwalk") {}

  // Opens the window by the person's action, checks that it lies over the
  // program's window, leaves its screenshot and closes it by Escape (or,
  // for a window that no Escape closes, through the toolkit). inside runs
  // while it shows.
  void expectOverTheProgram(const wxString& title, const std::string& picture, const std::function<void()>& open,
                            bool escapeCloses = true, const std::function<void(wxTopLevelWindow*)>& inside = {}) {
    bool closed = false;
    CWhenShown shown([&] { return static_cast<wxWindow*>(shownWindow(title)); }, [&](wxWindow* window) {
      auto* top = static_cast<wxTopLevelWindow*>(window);
      wxWeakRef<wxWindow> alive(window);
      // Where the window manager placed it, once it holds still.
      EXPECT_TRUE(holdsStill<wxRect>([&] { return frameOf(top); })) << title.utf8_string() << " keeps moving";
      EXPECT_TRUE(wxtest::liesOver(top->GetHandle(), mainWindow()->GetHandle())) << title.utf8_string();
      EXPECT_TRUE(wxtest::saveScreenshot(window, picture));
      if (inside) inside(top);
      if (!alive || !top->IsShownOnScreen()) {
        closed = true;
        return;
      }
      if (escapeCloses) {
        person.key(WXK_ESCAPE);
        closed = waitFor([&] { return !alive || !alive->IsShownOnScreen(); }, std::chrono::seconds(15));
        EXPECT_TRUE(closed) << "Escape leaves " << title.utf8_string() << " open";
      }
      if (alive && alive->IsShownOnScreen()) closeThroughToolkit(top);
      closed = true;
    });
    open();
    EXPECT_TRUE(waitFor([&] { return shown.isDone() && closed; })) << title.utf8_string() << " did not show";
    settle();
  }

  // The entry of the menu bar's menu, counted from the right, with the label.
  void chooseFromMenuBar(int fromRight, const wxString& label) {
    auto* frame = dynamic_cast<wxFrame*>(mainWindow());
    ASSERT_NE(frame, nullptr);
    const int position = int(frame->GetMenuBar()->GetMenuCount()) - 1 - fromRight;
    int id = wxID_NONE;
    for (wxMenuItem* item : frame->GetMenuBar()->GetMenu(size_t(position))->GetMenuItems())
      if (item->GetItemLabelText() == label) id = item->GetId();
    ASSERT_NE(id, wxID_NONE) << "no menu entry " << label.utf8_string();
    EXPECT_TRUE(wxtest::chooseMenuItem(frame, position, id));
  }
};

// One suite a walk: each is a ctest entry with a time of its own.
using FirstPageDialogs = DialogWalk;
using ContentPageDialogs = DialogWalk;
using DesignPageDialogs = DialogWalk;
using PrintPageDialogs = DialogWalk;
using HelpWalk = DialogWalk;

// The menus' dialogs and the first page's buttons.
TEST_F(FirstPageDialogs, EachOpensOverTheProgramAndEscapeClosesIt) {
  startProgram();
  // About leaves the keyboard on its button: Return closes it, no link opens.
  expectOverTheProgram("About", "dialogwalk-about", [&] { chooseFromMenuBar(0, "About..."); }, true,
                       [&](wxTopLevelWindow* about) {
                         wxWindow* focus = wxWindow::FindFocus();
                         EXPECT_EQ(dynamic_cast<wxHyperlinkCtrl*>(focus), nullptr) << "a link holds the keyboard";
                         ASSERT_NE(dynamic_cast<wxButton*>(focus), nullptr) << "no button holds the keyboard";
                         EXPECT_EQ(wxGetTopLevelParent(focus), about);
                         wxWeakRef<wxWindow> alive(about);
                         person.key(WXK_RETURN);
                         EXPECT_TRUE(waitFor([&] { return !alive || !alive->IsShownOnScreen(); },
                                             std::chrono::seconds(15)))
                             << "Return leaves About open";
                       });
  expectOverTheProgram("About", "dialogwalk-about", [&] { chooseFromMenuBar(0, "About..."); });
  expectOverTheProgram("Choose language", "dialogwalk-choose-language",
                       [&] { chooseFromMenuBar(1, "Language"); });
  const struct {
    const char* button;
    const char* title;
    const char* picture;
  } buttons[] = {{"Formats...", "Available paper formats", "dialogwalk-paper-formats"},
                 {"Disc diameter...", "Disc diameter", "dialogwalk-disc-diameter"}};
  for (const auto& b : buttons) {
    wxButton* control = findLabelled<wxButton>(mainWindow(), b.button);
    ASSERT_NE(control, nullptr) << b.button;
    expectOverTheProgram(b.title, b.picture, [&] { person.click(control); });
  }
}

// The entry editor that New opens on the content page.
TEST_F(ContentPageDialogs, TheEntryEditorOpensOverTheProgramAndEscapeClosesIt) {
  startProgram();
  tick("Jewel Case");
  next();
  ASSERT_NE(dynamic_cast<ced::CContentPanel*>(wizardOf()->getCurrentPage()), nullptr);
  wxButton* add = findNamed<wxButton>(mainWindow(), "NewButton");
  ASSERT_NE(add, nullptr);
  expectOverTheProgram("Edit entry", "dialogwalk-edit-entry", [&] { person.click(add); });
}

// The editors of the design page's elements: the text editor, the table
// editor and the shape editor, each on the element just inserted.
TEST_F(DesignPageDialogs, EachEditorOpensOverTheProgramAndEscapeClosesIt) {
  startProgram();
  tick("Jewel Case");
  ced::CEditorPanel* page = goTo<ced::CEditorPanel>();
  ASSERT_NE(page, nullptr);
  graphics::components::CEditor* editor = page->getEditorView();
  // New Text > Text and New Graphic > a shape open their editors on the
  // new element.
  const struct {
    int button;
    wxString entry, title;
    const char* picture;
  } inserted[] = {{0, "Text", "Text Editor", "dialogwalk-text-editor"},
                  {1, graphics::getShapeTypeDisplayName(0), "Edit shape", "dialogwalk-shape-editor"}};
  for (const auto& e : inserted)
    expectOverTheProgram(e.title, e.picture, [&] {
      CMenuChoice choice(editor, e.entry);
      person.clickAt(screenButton(page, e.button));
      waitFor([&] { return choice.isChosen(); }, std::chrono::seconds(30));
    });
  // New Table > Table puts a table in, which a double click edits.
  const int before = editor->getDocument()->getElementCount();
  insertThrough(page, 2, "Table");
  ASSERT_EQ(editor->getDocument()->getElementCount(), before + 1);
  const graphics::CRectD r = editor->getDocument()->getElement(before)->getBoundingRect();
  const wxPoint onTable = onScreen(editor, graphics::CPointD(r.x + r.width * 0.4, r.y + r.height * 0.4));
  expectOverTheProgram("Table Editor", "dialogwalk-table-editor", [&] {
    person.moveTo(onTable);
    person.sim.MouseDblClick();
  });
}

// The printer adjustment that the print page's button offers.
TEST_F(PrintPageDialogs, TheAdjustmentOpensOverTheProgramAndEscapeClosesIt) {
  startProgram(wxString(), wxString::FromUTF8((folder / "print.pdf").string()));
  tick("Jewel Case");
  ced::CEditorPanel* design = goTo<ced::CEditorPanel>();
  ASSERT_NE(design, nullptr);
  addTitle(design);
  auto* page = goTo<ced::CPrintPanel>();
  ASSERT_NE(page, nullptr);
  wxButton* adjust = page->getAdjustButton();
  ASSERT_TRUE(adjust && adjust->IsShownOnScreen());
  for (int time = 0; time < 2; ++time)
    expectOverTheProgram("Adjust printout", "dialogwalk-adjust-printout", [&] {
      CMenuChoice choice(adjust, wxString("Adjust ") + page->getPrintout()->getSheet(0)->getDescription());
      person.click(adjust);
      waitFor([&] { return choice.isChosen(); }, std::chrono::seconds(30));
    });
}

// F1 shows the page's topic over the program, whose text names the
// controls as the page does; ? > Contents shows the book's contents.
TEST_F(HelpWalk, F1ShowsThePagesTopicAndContentsTheContents) {
  startProgram();
  // The help window tells nothing of the toolkit on the process's stderr.
  wxtest::CStderrCapture err;
  expectOverTheProgram(
      "Help", "dialogwalk-help-first-page", [&] { person.key(WXK_F1); }, false, [&](wxTopLevelWindow*) {
        EXPECT_TRUE(waitFor([] { return helpPage() == "ced_target.htm"; })) << helpPage().utf8_string();
        const wxString text = helpText();
        EXPECT_NE(text.Find("Disc diameter..."), wxNOT_FOUND) << text.utf8_string();
        EXPECT_EQ(text.Find("Disc radius"), wxNOT_FOUND) << text.utf8_string();
      });
  ASSERT_NE(findLabelled<wxButton>(mainWindow(), "Disc diameter..."), nullptr);
  expectOverTheProgram(
      "Help", "dialogwalk-help-contents", [&] { chooseFromMenuBar(0, "Contents"); }, false,
      [&](wxTopLevelWindow*) {
        EXPECT_TRUE(waitFor([] { return helpPage() == "index.htm"; })) << helpPage().utf8_string();
      });
  EXPECT_TRUE(wxtest::toldNothingOfTheToolkit(err.text()));
}

} // namespace

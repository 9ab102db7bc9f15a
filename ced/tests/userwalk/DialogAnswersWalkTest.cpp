// The cover editor's questions and help as a person meets them in the
// stand-alone program, driven through the real controls with XTest: F1 in
// the print-correction dialog, the question for a disc and the mosaic's
// message without covers.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>

#include "ced/printpage/CPrintoutCorrectionDialog.h"
#include "ced/wizard/content/CContentPanel.h"
#include "ced/wizard/widgets/CSelectDriveDialog.h"
#include "support/CapturingLog.h"
#include "support/ProgramWalk.h"
#include "support/WxScreenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace cedwalk;

template <typename T>
wxWindow* shownDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* found = dynamic_cast<T*>(window); found && found->IsShownOnScreen()) return found;
  return nullptr;
}

// The page the help window shows, empty while it shows none.
wxString helpPage() {
  wxHtmlHelpController* help = ced::CApp::getInstance()->getHelpController();
  wxHtmlHelpWindow* window = help ? help->GetHelpWindow() : nullptr;
  if (!window || !window->IsShownOnScreen()) return wxString();
  return window->GetHtmlWindow()->GetOpenedPage();
}

// What the log keeps of one component for one scope.
class CComponentLog {
public:
  explicit CComponentLog(const char* name) : component(veko::String::fromLatin1(name)) {
    veko::getLogManager()->addLog(component, log);
  }
  ~CComponentLog() { veko::getLogManager()->removeLog(component, log.get()); }
  const std::vector<std::string>& lines() const { return log->lines; }

private:
  veko::String component;
  veko::P<cedtest::CapturingLog> log = veko::makeP<cedtest::CapturingLog>();
};

// One suite a walk: each is a ctest entry with a time of its own.
using CorrectionHelpWalk = CProgramWalk;
using DiscQuestionWalk = CProgramWalk;

// The first print on a new printer shows the correction dialog; F1 there
// opens the help on its own page, and Cancel prints nothing.
TEST_F(CorrectionHelpWalk, F1InThePrintCorrectionDialogOpensItsHelpPage) {
  const fs::path pdf = folder / "print.pdf";
  startProgram(wxString(), wxString::FromUTF8(pdf.string()));
  tick("Disc");
  ced::CPrintPanel* page = printPage();
  ASSERT_NE(page, nullptr);
  wxButton* print = nullptr;
  for (wxButton* button : page->getPrintButtons())
    if (button->IsShown() && !print) print = button;
  ASSERT_NE(print, nullptr);
  // Help from a modal dialog runs a loop of its own until the help closes.
  wxString opened;
  const auto helpFrame = []() -> wxWindow* {
    return helpPage().empty() ? nullptr : ced::CApp::getInstance()->getHelpController()->GetFrame();
  };
  CWhenShown help(helpFrame, [&](wxWindow* frame) {
    settle();
    opened = helpPage();
    EXPECT_TRUE(wxtest::saveScreenshot(frame, "userwalk-print-correction-help"));
    // As the window's close button closes it.
    frame->Close();
  });
  CWhenShown correction(shownDialog<ced::CPrintoutCorrectionDialog>, [&](wxWindow* dialog) {
    settle();
    EXPECT_TRUE(wxtest::saveScreenshot(dialog, "userwalk-print-correction-dialog"));
    // The key goes again when a loaded machine lost it.
    for (int tries = 0; tries < 3 && !help.isDone(); ++tries) {
      person.key(WXK_F1);
      waitFor([&] { return help.isDone(); }, std::chrono::seconds(10));
    }
    person.click(dialog->FindWindow(wxID_CANCEL));
  });
  person.click(print);
  ASSERT_TRUE(waitFor([&] { return correction.isDone() && !shownDialog<ced::CPrintoutCorrectionDialog>(); }));
  EXPECT_TRUE(opened.EndsWith("printout_correction.htm")) << "the help shows \"" << opened.utf8_string() << "\"";
  settle();
  EXPECT_FALSE(fs::exists(pdf)) << "Cancel printed";
}

// "From CD" with a drive that holds no disc asks for one, with Cancel as the
// answer Enter gives; the mosaic without covers says so with its one OK.
// Neither logs an error.
TEST_F(DiscQuestionWalk, TheDiscQuestionDefaultsToCancelAndTheMosaicMessageToOk) {
  // A drive of the burning engine whose disc image is not there: an empty drive.
  const fs::path drive = folder / "empty-drive.iso";
  ::setenv("BRINDLEX_DYRA_IMAGE_DRIVES", drive.c_str(), 1);
  // wx's assertions are logged as errors of "wx".
  CComponentLog wx("wx");
  startProgram();
  tick("Disc");
  next();
  ASSERT_NE(dynamic_cast<ced::CContentPanel*>(wizardOf()->getCurrentPage()), nullptr);
  {
    CWhenShown drives(shownDialog<ced::CSelectDriveDialog>, [&](wxWindow* dialog) {
      settle();
      EXPECT_TRUE(wxtest::saveScreenshot(dialog, "userwalk-drive-choice"));
      person.click(dialog->FindWindow(wxID_OK));
    });
    CMessageAnswer question("Please insert a disc into drive", GTK_RESPONSE_NONE, "userwalk-insert-disc-question");
    question.answerLaterOnesWith(GTK_RESPONSE_CANCEL);
    wxButton* import = findNamed<wxButton>(mainWindow(), "ImportButton");
    ASSERT_NE(import, nullptr);
    CMenuChoice choice(import, "From CD");
    person.click(import);
    ASSERT_TRUE(waitFor([&] { return choice.isChosen() && drives.isDone() && question.isAnswered(); }));
    settle();
    EXPECT_EQ(question.getText(), "Please insert a disc into drive " + drive.string() + " and press OK.");
    EXPECT_EQ(question.getButtons(), (std::vector<int>{GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL}));
    EXPECT_EQ(question.getEnterResponse(), GTK_RESPONSE_CANCEL);
    EXPECT_EQ(question.getCount(), 1) << "Enter tried the drive again";
  }
  ced::CEditorPanel* design = goTo<ced::CEditorPanel>();
  ASSERT_NE(design, nullptr);
  {
    CMessageAnswer noCovers("There is no image item data available", GTK_RESPONSE_NONE, "userwalk-mosaic-no-covers");
    CMenuChoice choice(design->getEditorView(), "Create Mosaik Cover");
    person.clickAt(screenButton(design, 3));
    ASSERT_TRUE(waitFor([&] { return choice.isChosen() && noCovers.isAnswered(); }));
    EXPECT_EQ(noCovers.getButtons(), std::vector<int>{GTK_RESPONSE_OK});
    EXPECT_EQ(noCovers.getEnterResponse(), GTK_RESPONSE_OK);
  }
  ::unsetenv("BRINDLEX_DYRA_IMAGE_DRIVES");
  EXPECT_EQ(wx.lines(), std::vector<std::string>());
}

} // namespace

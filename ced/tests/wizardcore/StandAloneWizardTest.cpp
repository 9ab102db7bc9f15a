/*
 * Drives the stand-alone wizard through its pages, menus, help, disc question, project opening and
 * closing. A subclass of the wizard logs the calls for help, open and new instead of carrying them
 * out, and hands out fake drives. Message boxes go to an answering provider shared by the tests,
 * which records each question and gives the prepared answers. Some tests send events straight to a
 * window, others use the real pointer and keys and run the event loop until the effect shows. A
 * frame can outlive its wizard, so the two are taken down separately, the wizard first.
 */
#include <chrono>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "ced/format/CFormatsManager.h"
#include "ced/format/CSheetFormat.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "ced/wizard/core/CStandAloneWizard.h"
#include "ced/wizard/core/CWhatNextPanel.h"
#include "ced/wizard/core/WizardCommands.h"
#include "ced/design/CEditorFrame.h"
#include "ced/wizard/widgets/CHeaderWindow.h"
#include "ced/wizard/widgets/CPrettyMenu.h"
#include "ced/wizard/widgets/CSelectDriveDialog.h"
#include "support/WalkFormats.h"
#include "support/WxScreenshot.h"
#include "support/WxUserInput.h"
#include "WizardTestSupport.h"

namespace {

using namespace wizardtest;

// Counts the attempts to open a disc and yields none, so whoever asks for a disc meets an empty
// drive each time.
class CFakeDrive : public veko::CObject, public virtual ced::IDrive {
public:
  veko::P<ced::IDisc> openDisc() override {
    ++opened;
    return nullptr;
  }
  wxString getPath() override { return "/dev/sr0"; }
  wxString getId() override { return "/dev/sr0"; }
  wxString getDisplayName() override { return "Drive /dev/sr0"; }
  int opened = 0;
};

class CFakeAccess : public veko::CObject, public virtual ced::IDiscAccess {
public:
  int getDriveCount() override { return static_cast<int>(drives.size()); }
  // An index outside the list throws from at(), which fails the test at once.
  veko::P<ced::IDrive> getDrive(int index) override { return drives.at(static_cast<size_t>(index)); }
  veko::P<ced::IDrive> findDrive(const wxString&) override { return nullptr; }
  void closeDiscs() override {}
  std::vector<veko::P<CFakeDrive>> drives;
};

// Records what would open help or a file dialog.
class CTestStandAloneWizard : public ced::CStandAloneWizard {
public:
  // This member owns the fake; getDiscAccess() hands out a bare pointer to it. Tests fill its
  // drive list before they ask for a disc.
  veko::P<CFakeAccess> access = veko::makeP<CFakeAccess>();
  ced::IDiscAccess* getDiscAccess() override { return access.get(); }
  void showHelp(const wxString& topic) override { log.push_back("help " + s(topic)); }
  void showHelpContents() override { log.push_back("help contents"); }
  bool openProject() override {
    log.push_back("openProject");
    return true;
  }
  bool newProjectAsking() override {
    log.push_back("newProjectAsking");
    return true;
  }
  // The real finish() runs first and its result is recorded afterwards, so an entry in the list
  // means that the call has returned.
  bool finish() override {
    const bool done = ced::CStandAloneWizard::finish();
    finished.push_back(done);
    return done;
  }
  CWizardPageInfo* info(int32_t index) { return getPageInfo(index); }
  Log log;
  std::vector<bool> finished;
};

// Runs the event loop until the condition holds or the deadline passes.
bool waitUntil(const std::function<bool()>& condition) {
  // The condition is tested before the clock, so one that already holds returns true without a
  // turn of the event loop.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
  }
  return true;
}

class StandAloneWizard : public ::testing::Test {
protected:
  void SetUp() override {
    // The provider outlives the single test, and questions left by an earlier one would spoil the
    // counts.
    CWizardEnvironment::get().provider->asked.clear();
    wizard = std::make_unique<CTestStandAloneWizard>();
    // The target page lets a walk go on with a ticked target of a known format.
    cedtest::useWalkDisc(*wizard->getProject());
    // A marker left behind would make start() show the crash notice, and the tests that expect no
    // question would fail.
    marker = CWizardEnvironment::get().root / "temp" / "ced_crashlog.log";
    fs::remove(marker);
  }
  void TearDown() override {
    if (wizard) {
      // The frame has to be fetched before the reset, as the wizard is the way to it. A test that
      // has already released its wizard closes the frame itself, and this block is skipped.
      ced::CEditorFrame* frame = wizard->getFrame();
      wizard.reset();
      frame->Destroy();
    }
    ced::CApp::getInstance()->setMainWindow(nullptr);
    // Destroy() on a frame only puts it on a list of windows to delete; the idle pass does the
    // deleting, so the next test starts without the old frame.
    wxTheApp->ProcessIdle();
  }
  // The list of the whole workflow, as after the target page was left with changed targets.
  void walkToContent() {
    ASSERT_TRUE(wizard->setCurrentPage(0, false));
    wizard->getProject()->setTargetsChanged(true);
    ASSERT_TRUE(wizard->gotoNextPage());
  }
  // Hands a menu command directly to the frame's handler chain and returns when it has been
  // handled, so a test can check the outcome on its next line. Once the wizard is gone the frame
  // must be passed in, because the default is fetched through the wizard.
  void command(int id, wxWindow* frame = nullptr) {
    if (!frame) frame = wizard->getFrame();
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
  }
  CAnsweringProvider& boxes() { return *CWizardEnvironment::get().provider; }

  std::unique_ptr<CTestStandAloneWizard> wizard;
  fs::path marker;
};

TEST_F(StandAloneWizard, FirstPageShowsNextAndHidesBack) {
  wizard->start();
  EXPECT_EQ(s(wizard->getCurrentPageName()), "ced_target");
  EXPECT_TRUE(wizard->getNextButton()->IsShown());
  EXPECT_FALSE(wizard->getPrevButton()->IsShown());
  EXPECT_EQ(s(wizard->getNextButton()->GetLabel()), "&Next >>");
  EXPECT_TRUE(wizard->getFrame()->IsShown());
  EXPECT_TRUE(boxes().asked.empty());
  // The tool row is as tall as the tools need, and at least 26 pixels.
  const wxSize tools = wizard->getToolBar()->GetSize();
  EXPECT_GE(tools.y, wizard->getToolBar()->GetBestSize().y);
  EXPECT_GE(tools.y, 26);
  EXPECT_TRUE(wxtest::saveScreenshot(wizard->getFrame(), "ced_standalone_wizard_target"));
}

TEST_F(StandAloneWizard, LastPageHidesNextAndNamesThePreviousPage) {
  walkToContent();
  ASSERT_TRUE(wizard->setCurrentPage(wizard->getPageCount() - 1, false));
  EXPECT_EQ(s(wizard->getCurrentPageName()), "ced_what_next");
  EXPECT_FALSE(wizard->getNextButton()->IsShown());
  EXPECT_TRUE(wizard->getPrevButton()->IsShown());
  EXPECT_EQ(s(wizard->getPrevButton()->GetToolTipText()), "Print");
  // IsShown() reads a window's own flag, so the checks above need no visible frame; it is shown
  // here for the picture.
  wizard->getFrame()->Show();
  EXPECT_TRUE(wxtest::saveScreenshot(wizard->getFrame(), "ced_standalone_wizard_what_next"));
}

TEST_F(StandAloneWizard, HintLabelShowsThePageDescription) {
  walkToContent();
  wxWindow* hint = wizard->getCurrentPage()->getHintLabel();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->IsShown());
  EXPECT_EQ(hint->GetMinSize().GetHeight(), 60);
  // With position 0, rfind can match only at the very start. A result of 0 means the hint begins
  // with this sentence, and more text may follow it.
  EXPECT_EQ(s(hint->GetLabel()).rfind("Enter texts that can automatically be placed into your designs.", 0), 0u)
      << s(hint->GetLabel());
  wizard->getFrame()->Show();
  EXPECT_TRUE(wxtest::saveScreenshot(wizard->getFrame(), "ced_standalone_wizard_content"));
  // The target page has no description: its label goes.
  ASSERT_TRUE(wizard->setCurrentPage(0, false));
  EXPECT_FALSE(wizard->getCurrentPage()->getHintLabel()->IsShown());
}

TEST_F(StandAloneWizard, TitleShowsUnnamedAndTheChangedSign) {
  const std::string app = s(wxTheApp->GetAppName());
  EXPECT_EQ(s(wizard->getFrame()->GetTitle()), app + " [unnamed]");
  wizard->setModified(true);
  EXPECT_EQ(s(wizard->getFrame()->GetTitle()), app + " [unnamed *]");
  wizard->setModified(false);
  EXPECT_EQ(s(wizard->getFrame()->GetTitle()), app + " [unnamed]");
}

TEST_F(StandAloneWizard, ExportProjectOnlyWithItsOption) {
  for (const bool withExport : {false, true}) {
    // Without bit 0x20000 the options are 0x7df000 instead of 0x7ff000, so the two passes differ
    // in this one option.
    wizard->setOptions(withExport ? 0x7ff000 : (0x7ff000 & ~0x20000u));
    ASSERT_TRUE(wizard->setCurrentPage(0, true));
    wxMenuBar* bar = wizard->getFrame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenu* file = bar->GetMenu(0);
    EXPECT_EQ(file->FindItem(11900) != nullptr, withExport);
    // This entry has to be there in both passes, which shows that the menu is filled even when the
    // export entry is absent.
    EXPECT_NE(file->FindItem(11503), nullptr);
    EXPECT_EQ(s(bar->GetMenuLabel(0)), "&File");
    EXPECT_EQ(s(bar->GetMenuLabel(bar->GetMenuCount() - 1)), "&?");
  }
}

TEST_F(StandAloneWizard, F1AsksForTheCurrentPagesHelp) {
  std::vector<wxAcceleratorEntry> entries;
  wizard->addWizardAccelerators(entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].GetKeyCode(), WXK_F1);
  EXPECT_EQ(entries[0].GetFlags(), wxACCEL_NORMAL);
  EXPECT_EQ(entries[0].GetCommand(), 11499);
  // No key is pressed in this test: the command that the accelerator carries is sent by hand,
  // which covers the way from the command to the help topic.
  wizard->start();
  command(11499);
  EXPECT_EQ(wizard->log, Log{"help ced_target"});
}

// The three ways a person asks for help: the Help button and F1 show the
// page's topic, ? > Contents the book's contents.
TEST_F(StandAloneWizard, HelpButtonAndF1OpenThePagesHelpAndTheMenuTheContents) {
  wizard->start();
  ced::CEditorFrame* frame = wizard->getFrame();
  // The pointer can only hit what is on the screen, so the clicks wait for the frame.
  ASSERT_TRUE(wxtest::pumpUntil([&] { return frame->IsShownOnScreen(); }));
  EXPECT_TRUE(wxtest::clickOn(wizard->getHelpButton()));
  // Each step waits for its own log entry before the next one begins, so the order of the three
  // entries is certain and a failure names the step that did not arrive.
  ASSERT_TRUE(wxtest::pumpUntil([&] { return wizard->log.size() == 1; })) << "the Help button";
  // F1 anywhere in the frame; keys go to the window below the pointer.
  wizard->getNextButton()->SetFocus();
  EXPECT_TRUE(wxtest::pointAt(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, 80))));
  wxUIActionSimulator().Char(WXK_F1);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return wizard->log.size() == 2; })) << "F1";
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const int helpMenu = bar->FindMenu("&?");
  ASSERT_NE(helpMenu, wxNOT_FOUND);
  EXPECT_TRUE(wxtest::chooseMenuItem(frame, helpMenu, ced::wizardcommand::HelpContents));
  ASSERT_TRUE(wxtest::pumpUntil([&] { return wizard->log.size() == 3; })) << "? > Contents";
  EXPECT_EQ(wizard->log, (Log{"help ced_target", "help ced_target", "help contents"}));
}

// The menus show the cover editor's skin: its own About picture (green
// here) in the "?" menu as GTK draws the entry; a picture the skin lacks
// gives an entry without one.
TEST_F(StandAloneWizard, MenuPicturesComeFromTheCoverEditorsSkin) {
  const fs::path skin = fs::path(ced::CSkinManager::getInstance()->getSkinFolder().utf8_string());
  wxImage about(16, 16);
  about.SetRGB(wxRect(0, 0, 16, 16), 0, 200, 0);
  // The picture is written before start(), so it lies in the skin folder by the time the menu is
  // opened.
  ASSERT_TRUE(about.SaveFile(wxString::FromUTF8((skin / "16x16_About.png").string()), wxBITMAP_TYPE_PNG));
  wizard->start();
  ced::CEditorFrame* frame = wizard->getFrame();
  ASSERT_TRUE(wxtest::pumpUntil([&] { return frame->IsShownOnScreen(); }));
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  wxMenuItem* exit = bar->FindItem(wxID_EXIT);
  ASSERT_NE(exit, nullptr);
  EXPECT_FALSE(exit->GetBitmap().IsOk()) << "the skin has no 16x16_Exit.png";
  const int helpMenu = bar->FindMenu("&?");
  ASSERT_NE(helpMenu, wxNOT_FOUND);
  // A desktop that shows the pictures of menus; GTK's own default hides them.
  g_object_set(gtk_settings_get_default(), "gtk-menu-images", TRUE, nullptr);
  ASSERT_TRUE(wxtest::openMenu(frame, helpMenu, wxID_ABOUT));
  wxMenuItem* aboutItem = bar->FindItem(wxID_ABOUT);
  ASSERT_TRUE(aboutItem->GetBitmap().IsOk());
  const wxImage given = aboutItem->GetBitmap().ConvertToImage();
  EXPECT_EQ(given.GetGreen(8, 8), 200);
  GtkWidget* entry = aboutItem->GetMenuItem();
  // The entry as the screen shows it once GTK has drawn the menu.
  int green = 0;
  wxImage shown;
  // The result of this wait is not checked here. The menu has to be closed and the GTK setting put
  // back first; the count, kept outside the lambda, is judged after that.
  wxtest::pumpUntil([&] {
    shown = wxtest::screenImage(entry);
    // Each look at the screen counts from zero, otherwise several partly drawn menus could add up
    // to a full picture.
    green = 0;
    // The saved picture has 16 * 16 = 256 pixels of exactly this green. A menu still being drawn
    // gives fewer, and the loop looks again; an image that could not be taken counts as 0.
    for (int y = 0; shown.IsOk() && y < shown.GetHeight(); ++y)
      for (int x = 0; x < shown.GetWidth(); ++x)
        green += shown.GetRed(x, y) == 0 && shown.GetGreen(x, y) == 200 && shown.GetBlue(x, y) == 0;
    return green >= 16 * 16;
  });
  EXPECT_TRUE(wxtest::saveScreenshot(shown, "covereditor-help-menu-about"));
  wxtest::closePopup(entry);
  // The setting belongs to the whole process and would otherwise carry over into the tests that
  // follow.
  g_object_set(gtk_settings_get_default(), "gtk-menu-images", FALSE, nullptr);
  EXPECT_GE(green, 16 * 16) << "the About entry shows no picture of the cover editor's skin";
}

TEST_F(StandAloneWizard, FrameOffersCommandsToTheCurrentPageFirst) {
  wizard->start();
  Log seen;
  wizard->getCurrentPage()->Bind(wxEVT_MENU, [&](wxCommandEvent&) { seen.push_back("page"); }, 12345);
  // The frame listens to 12345 and 12346, so a command that the page leaves alone shows up here.
  // The page's handler does not call Skip(), which ends the handling of 12345 there.
  wizard->getFrame()->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
    seen.push_back("frame " + std::to_string(event.GetId()));
  }, 12345, 12346);
  command(12345);
  command(12346);
  EXPECT_EQ(seen, (Log{"page", "frame 12346"}));
  // While the pages change no page gets them.
  wizard->setCurrentPageWindow(nullptr);
  seen.clear();
  command(12345);
  EXPECT_EQ(seen, Log{"frame 12345"});
}

TEST_F(StandAloneWizard, OpenAndNewWaitForIdle) {
  wizard->start();
  command(11500);
  command(11501);
  // An empty log straight after both commands shows that they were only queued, not carried out
  // inside the event.
  EXPECT_TRUE(wizard->log.empty());
  // Handling one event can queue another, hence several rounds; the limit of 20 keeps a chain that
  // never ends from hanging the test.
  for (int pass = 0; pass < 20 && wxTheApp->HasPendingEvents(); ++pass) wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(wizard->log, (Log{"openProject", "newProjectAsking"}));
}

TEST_F(StandAloneWizard, CrashMarkerGivesAPlainNoticeAndGoes) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // start() looks for it.
  std::ofstream(marker) << "crashed";
  wizard->start();
  ASSERT_EQ(boxes().asked.size(), 1u);
  EXPECT_EQ(boxes().asked[0].caption, "Crash detected");
  // Only the button flags are compared: with neither Yes/No nor Cancel the box can just be
  // acknowledged, whatever icon it has.
  EXPECT_EQ(boxes().asked[0].style & (wxYES_NO | wxCANCEL), 0);
  EXPECT_EQ(boxes().asked[0].message.find("report"), std::string::npos) << boxes().asked[0].message;
  EXPECT_NE(boxes().asked[0].message.find("Brindlex Dovez-Irerid"), std::string::npos);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(wizard->getFrame()->IsShown());
}

TEST_F(StandAloneWizard, HeaderBackgroundIsComposedOncePerWidth) {
  wizard->start();
  ced::CHeaderWindow* header = wizard->getHeader();
  // Resizes the frame, draws the header into a bitmap of its new size and returns how many
  // backgrounds have been built so far. Layout() gives the header its new width before the
  // drawing.
  auto drawAt = [&](int width, int height) {
    wizard->getFrame()->SetSize(width, height);
    wizard->getFrame()->Layout();
    wxBitmap target(header->GetClientSize());
    wxMemoryDC dc(target);
    header->drawContents(dc);
    return header->getBackgroundBuilds();
  };
  // The first count is only a base, since the header may have been painted before. From a base of
  // n, the height change at 800 keeps n, the width 900 gives n + 1, and the last height change
  // keeps n + 1.
  const int first = drawAt(800, 600);
  EXPECT_EQ(header->GetClientSize().GetWidth(), wizard->getFrame()->GetClientSize().GetWidth());
  EXPECT_EQ(drawAt(800, 700), first);
  EXPECT_EQ(drawAt(900, 700), first + 1);
  EXPECT_EQ(drawAt(900, 650), first + 1);
}

TEST_F(StandAloneWizard, WhatNextStartsWithSaveAndHasTemplatesOnlyWithTheirOption) {
  struct SCase {
    uint32_t options;
    bool withTemplate;
  };
  // The first case takes out bit 0x8000, which leaves 0x7f7000; the second keeps the full set.
  for (const SCase& c : {SCase{0x7ff000 & ~0x8000u, false}, SCase{0x7ff000, true}}) {
    wizard->setOptions(c.options);
    walkToContent();
    ASSERT_TRUE(wizard->setCurrentPage(wizard->getPageCount() - 1, false));
    auto* page = dynamic_cast<ced::CWhatNextPanel*>(wizard->getCurrentPage());
    ASSERT_NE(page, nullptr);
    std::vector<int> ids;
    for (int i = 0; i < page->getMenu()->getItemCount(); ++i) ids.push_back(page->getMenu()->getItem(i)->getId());
    EXPECT_EQ(ids, c.withTemplate ? (std::vector<int>{11502, 10699, 11501, 11500})
                                  : (std::vector<int>{11502, 11501, 11500}));
    EXPECT_EQ(s(page->getMenu()->getItem(0)->getLabel()), "Save project");
    // Entering again builds the entries anew.
    page->enter(wizard->getProject());
    // If entering added to the old entries, the four of the second case would become eight.
    EXPECT_EQ(page->getMenu()->getItemCount(), static_cast<int>(ids.size()));
    ASSERT_TRUE(wizard->setCurrentPage(0, false));
  }
}

TEST_F(StandAloneWizard, WhatNextEntriesCallTheWizard) {
  walkToContent();
  ASSERT_TRUE(wizard->setCurrentPage(wizard->getPageCount() - 1, false));
  auto* page = dynamic_cast<ced::CWhatNextPanel*>(wizard->getCurrentPage());
  ASSERT_NE(page, nullptr);
  // Save and save as template would open their dialogs.
  for (int i = 0; i < page->getMenu()->getItemCount(); ++i)
    if (const int id = page->getMenu()->getItem(i)->getId(); id == 11501 || id == 11500)
      page->getMenu()->sendCommand(page->getMenu()->getItem(i).get());
  // New and load take the wizard's own paths, directly, not as deferred requests.
  EXPECT_EQ(std::count(wizard->log.begin(), wizard->log.end(), "newProjectAsking"), 1);
  // No event loop runs between sending the commands and counting, so a deferred call would still
  // leave a count of 0.
  EXPECT_EQ(std::count(wizard->log.begin(), wizard->log.end(), "openProject"), 1);
}

// Presses a button of the drive dialog once it is modal.
void pressInDriveDialog(int id) {
  // Queues the press, since a modal dialog blocks the code that opened it and only events run
  // inside its loop. As long as no drive dialog is modal the function queues itself again, so call
  // it only where such a dialog will come.
  wxTheApp->CallAfter([id] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<ced::CSelectDriveDialog*>(window)) {
        // The dialog can exist before its modal loop has begun. A press at that moment would have
        // no loop to end, so it is put off to a later event.
        if (!dialog->IsModal()) {
          pressInDriveDialog(id);
          return;
        }
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->ProcessWindowEvent(event);
        return;
      }
    pressInDriveDialog(id);
  });
}

TEST_F(StandAloneWizard, DiscQuestionWithoutDrivesOrDiscGivesNoDisc) {
  struct SCase {
    const char* what;
    bool withDrive;
    int button;
    std::vector<int> answers;
    size_t asked;
    int opened;
  };
  // In the second case OK in the dialog opens the drive, which gives no disc and the first
  // question. Answering OK opens it again and brings the second question, and Cancel ends it: two
  // questions, two attempts. Cancelling the dialog itself opens nothing and asks nothing.
  const SCase cases[] = {
      {"cancelled", true, wxID_CANCEL, {}, 0, 0},
      {"no disc, OK then Cancel", true, wxID_OK, {wxID_OK, wxID_CANCEL}, 2, 2},
  };
  for (const SCase& c : cases) {
    wizard->access->drives.clear();
    if (c.withDrive) wizard->access->drives.push_back(veko::makeP<CFakeDrive>());
    boxes().asked.clear();
    boxes().answers = c.answers;
    // The press has to be queued before getDisc(), which does not return while the dialog is up.
    if (c.withDrive) pressInDriveDialog(c.button);
    EXPECT_EQ(wizard->getDisc(), nullptr) << c.what;
    ASSERT_EQ(boxes().asked.size(), c.asked) << c.what;
    // Both cases put in a drive, so there is one at index 0.
    EXPECT_EQ(wizard->access->drives[0]->opened, c.opened) << c.what;
    for (const auto& asked : boxes().asked) {
      EXPECT_EQ(asked.message, "Please insert a disc into drive /dev/sr0 and press OK.");
      EXPECT_EQ(asked.caption, "Information");
      EXPECT_EQ(asked.style, wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_INFORMATION);
    }
  }
}

// "From CD" on a machine without a drive: the user is told so, and no empty
// drive list is shown.
TEST_F(StandAloneWizard, DiscQuestionWithoutDrivesSaysSoAndShowsNoDialog) {
  wizard->access->drives.clear();
  // No button press is queued for this call, as the only thing expected is the recorded message
  // box.
  EXPECT_EQ(wizard->getDisc(), nullptr);
  ASSERT_EQ(boxes().asked.size(), 1u);
  EXPECT_EQ(boxes().asked[0].message,
            "No CD or DVD drive was found. Connect a drive, or import the content from files.");
  EXPECT_EQ(boxes().asked[0].caption, "Information");
  for (wxWindow* window : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<ced::CSelectDriveDialog*>(window), nullptr);
}

TEST_F(StandAloneWizard, ClosingWithChangesAsksFirst) {
  wizard->start();
  wizard->getProject()->setModified(true);
  boxes().answers = {wxID_CANCEL};
  // Close(false) lets the close handler refuse. Cancel in the question leads to that refusal, so
  // the call returns false and the frame stays.
  EXPECT_FALSE(wizard->getFrame()->Close(false));
  EXPECT_FALSE(wizard->getFrame()->IsBeingDeleted());
  EXPECT_EQ(boxes().asked.size(), 1u);
  EXPECT_TRUE(wizard->getProject()->isModified());
}

TEST_F(StandAloneWizard, AnOpenedProjectIsUnmodifiedAndQuitsWithoutAsking) {
  // A project as a user saves it: texts, a ticked disc and a track list.
  const fs::path file = CWizardEnvironment::get().root / "opened.cedprj";
  {
    // The project is written by an object of its own that goes at the end of the block, so the
    // wizard knows it only from the file.
    auto saved = veko::makeP<ced::CProject>();
    saved->getContent()->setTitle("Opened");
    saved->getContent()->setSubtitle("Not changed");
    saved->getDocument(5)->setFormat(ced::CFormatsManager::getInstance()->findFormat("walk.disc"));
    saved->getDocument(5)->setUsed(true);
    saved->save(wxString::FromUTF8(file.string()), true);
  }
  wizard->start();
  wizard->getFrame()->Show();
  // The qualified name calls this class's own version without virtual dispatch, so the file is
  // really loaded.
  ASSERT_TRUE(wizard->ced::CStandAloneWizard::openProjectFile(wxString::FromUTF8(file.string())));
  // Whatever the pages queued while they filled has its turn.
  for (int pass = 0; pass < 20; ++pass) {
    // One round may queue work for the next. A late change event that marked the project as
    // modified would have to show before the checks below.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
  const std::string app = s(wxTheApp->GetAppName());
  EXPECT_EQ(s(wizard->getFrame()->GetTitle()), app + " [" + file.string() + "]");
  EXPECT_FALSE(wizard->getProject()->isModified());
  EXPECT_TRUE(wxtest::saveScreenshot(wizard->getFrame(), "ced_standalone_wizard_opened"));
  // A click at Quit, then the close box: neither asks to save.
  wxButton* quit = wizard->getQuitButton();
  ASSERT_TRUE(waitUntil([&] { return quit->IsShownOnScreen(); }));
  wxUIActionSimulator mouse;
  // The middle of the button on the screen: at 600,500 with a size of 80 by 30 it is 640,515.
  const wxPoint spot = quit->GetScreenRect().GetPosition() + quit->GetSize() / 2;
  mouse.MouseMove(spot);
  // The pointer moves through the display server, and a click sent before it has arrived could
  // land elsewhere.
  ASSERT_TRUE(waitUntil([&] { return wxGetMousePosition() == spot; }));
  mouse.MouseClick();
  ASSERT_TRUE(waitUntil([&] { return !wizard->finished.empty(); })) << "the click at Quit did not arrive";
  // Exactly one entry, and true: the single click finished the wizard once and nothing refused it.
  EXPECT_EQ(wizard->finished, std::vector<bool>{true});
  EXPECT_TRUE(boxes().asked.empty()) << "quitting right after the open asked to save";
  EXPECT_TRUE(wizard->getFrame()->Close(false));
  EXPECT_TRUE(boxes().asked.empty()) << "closing right after the open asked to save";
}

TEST_F(StandAloneWizard, FrameThatOutlivesTheWizardClosesWithoutIt) {
  wizard->start();
  walkToContent();
  // With unsaved changes a close that still reached a wizard would ask, so the empty list of
  // questions at the end proves something.
  wizard->getProject()->setModified(true);
  ced::CEditorFrame* frame = wizard->getFrame();
  // Both windows are fetched while the wizard can still name them; they remain after the reset
  // because the frame keeps them.
  wxNotebook* book = wizard->getDesignNotebook();
  wizard.reset();
  // Neither a tab change nor the close box reaches the wizard that is gone.
  wxBookCtrlEvent changed(wxEVT_NOTEBOOK_PAGE_CHANGED, ced::CWindowWizard::DesignNotebookId, 0, -1);
  changed.SetEventObject(book);
  book->GetEventHandler()->ProcessEvent(changed);
  command(12345, frame);
  // The frame now closes without a question, and as the wizard pointer is empty TearDown() does
  // not touch the frame again.
  EXPECT_TRUE(frame->Close(false));
  EXPECT_TRUE(boxes().asked.empty());
}

} // namespace

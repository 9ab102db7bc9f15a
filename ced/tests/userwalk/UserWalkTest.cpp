// The stand-alone cover editor as a new user meets it, driven through the
// real controls with XTest on a display of the test's own with openbox:
// clicks on the design's elements, the navigation row at the frame's default
// and smallest size, the print page's first showing, the preview of a
// landscape sheet and where the theme editor saves. The program runs in the
// test's process, as the program's start does it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "ced/document/CProject.h"
#include "ced/format/CDocumentFormat.h"
#include "ced/printpage/CPrintPanel.h"
#include "ced/printpage/CPrintoutCorrectionDialog.h"
#include "ced/print/CPrintoutDocument.h"
#include "ced/themeeditor/CThemeFrame.h"
#include "ced/wizard/content/CContentPanel.h"
#include "graphics/components/preview/CPrintPreview.h"
#include "support/ManagedDisplay.h"
#include "support/ProgramWalk.h"
#include "support/TagFixtures.h"
#include "support/WxScreenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace cedwalk;

const auto* displayEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(1280, 1024));
const auto* wxEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

constexpr const char* LandscapeFormat = "Jewel case, folded booklet and inlay (A4)";

// How much of a rectangle of an image differs from its first pixel: a
// control drawn shows its frame and its label, one left blank shows what lies
// behind it.
int drawnPixels(const wxImage& image, const wxRect& area) {
  const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
  if (inside.IsEmpty()) return 0;
  const int r = image.GetRed(inside.x, inside.y), g = image.GetGreen(inside.x, inside.y),
            b = image.GetBlue(inside.x, inside.y);
  int drawn = 0;
  for (int y = inside.y; y < inside.GetBottom(); ++y)
    for (int x = inside.x; x < inside.GetRight(); ++x)
      drawn += std::abs(image.GetRed(x, y) - r) + std::abs(image.GetGreen(x, y) - g) +
                   std::abs(image.GetBlue(x, y) - b) > 60;
  return drawn;
}

// The theme editor's Save tool.
constexpr int SaveTool = 11502;

// The middle of a tool bar's tool on the screen, from the GTK tool item.
wxPoint toolOnScreen(wxToolBar* tools, int position) {
  GtkWidget* bar = tools->GetHandle();
  while (bar && !GTK_IS_TOOLBAR(bar) && GTK_IS_BIN(bar)) bar = gtk_bin_get_child(GTK_BIN(bar));
  if (!bar || !GTK_IS_TOOLBAR(bar)) return wxDefaultPosition;
  GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), position);
  if (!item) return wxDefaultPosition;
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(item), &area);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(item)), &x, &y);
  return wxPoint(x + area.x + area.width / 2, y + area.y + area.height / 2);
}

class UserWalk : public CProgramWalk {
protected:
  // Imports tagged songs through a playlist with the content page's import menu.
  void importSongs(int count) {
    std::string playlist;
    for (int i = 1; i <= count; ++i) {
      const std::string path = filetag::test::copyOfAudio((folder / "music").string(), filetag::test::AudioKind::Mp3,
                                                          "song" + std::to_string(i));
      playlist += path + "\n";
    }
    const fs::path list = folder / "music" / "album.m3u";
    std::ofstream(list) << playlist;
    CFileDialogAnswer fileDialog(list.string());
    wxButton* import = findNamed<wxButton>(mainWindow(), "ImportButton");
    ASSERT_NE(import, nullptr);
    CMenuChoice choice(import, "From playlist file");
    person.click(import);
    ASSERT_TRUE(waitFor([&] { return fileDialog.isAnswered(); }));
    auto* page = dynamic_cast<ced::CContentPanel*>(wizardOf()->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page, count] { return page->getGrid()->GetNumberRows() == count; }));
    settle();
  }
  // Every button of the navigation row lies whole inside the frame, at least
  // as wide and high as its label needs.
  void expectNavigationRowWhole(const std::string& when) {
    const wxRect client(mainWindow()->GetClientAreaOrigin(), mainWindow()->GetClientSize());
    for (const char* name : {"HelpButton", "PrevButton", "NextButton", "QuitButton"}) {
      wxButton* button = findWindow<wxButton>(mainWindow(), [&](wxButton* b) { return b->GetName() == name; });
      ASSERT_NE(button, nullptr) << name << " " << when;
      EXPECT_TRUE(button->IsShownOnScreen()) << name << " " << when;
      const wxSize best = button->GetBestSize(), size = button->GetSize();
      EXPECT_GE(size.x, best.x) << name << " " << when;
      EXPECT_GE(size.y, best.y) << name << " " << when;
      const wxRect place(mainWindow()->ScreenToClient(button->GetScreenPosition()), size);
      EXPECT_TRUE(wxRect(wxPoint(0, 0), mainWindow()->GetClientSize()).Contains(place))
          << name << " " << when << " at " << place.x << "," << place.y << " " << place.width << "x" << place.height
          << " in " << client.width << "x" << client.height;
    }
  }
};

// One suite a walk: each is a ctest entry with a time of its own.
using DesignPageWalk = UserWalk;
using NavigationRowWalk = UserWalk;
using PrintPageWalk = UserWalk;
using LandscapeSheetWalk = UserWalk;
using ThemeEditorWalk = UserWalk;

// A click on an element selects it, a double click opens its editor; a
// click where no element lies clears the selection.
TEST_F(DesignPageWalk, AClickSelectsTheElementUnderThePointerAndADoubleClickEditsIt) {
  startProgram();
  tick("Jewel Case");
  next();
  ced::CEditorPanel* page = goTo<ced::CEditorPanel>();
  ASSERT_NE(page, nullptr);
  graphics::components::CEditor* editor = page->getEditorView();
  const int before = editor->getDocument()->getElementCount();
  addTitle(page);
  veko::P<graphics::CGraphicElement> title = editor->getDocument()->getElement(before);
  const graphics::CRectD r = title->getBoundingRect();
  // On the text, away from the handles at its corners, edges and middle.
  const wxPoint onTitle = onScreen(editor, graphics::CPointD(r.x + r.width * 0.3, r.y + r.height * 0.3));
  // Beside the item, where neither an element nor the item lies.
  const graphics::CRectD work = editor->getWorkArea();
  const wxPoint besideItem = onScreen(editor, graphics::CPointD(work.right() + 5, work.y + work.height / 2));
  ASSERT_TRUE(editor->GetScreenRect().Contains(besideItem));
  const auto selected = [&] {
    const graphics::components::ElementList selection = editor->getSelection();
    return selection.size() == 1 && selection.front() == title;
  };

  person.clickAt(besideItem);
  ASSERT_TRUE(waitFor([&] { return editor->getSelectionCount() == 0; })) << "a click beside the item keeps the selection";
  person.clickAt(onTitle);
  EXPECT_TRUE(waitFor(selected, std::chrono::seconds(30))) << "a click on the title does not select it";
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "userwalk-design-click-selects"));

  person.clickAt(besideItem);
  ASSERT_TRUE(waitFor([&] { return editor->getSelectionCount() == 0; }));
  CWhenShown dialog([] { return shownTextDialog(); }, [&](wxWindow* window) {
    settle();
    EXPECT_TRUE(wxtest::saveScreenshot(window, "userwalk-design-double-click-edits"));
    person.click(window->FindWindow(wxID_CANCEL));
  });
  person.moveTo(onTitle);
  person.sim.MouseDblClick();
  EXPECT_TRUE(waitFor([&] { return dialog.isDone() && !shownTextDialog(); }, std::chrono::seconds(30)))
      << "a double click on the title opens no text editor";
}

// The Help, Back, Next and Quit buttons stay whole at the frame's default
// size, at its smallest size, and after a project with five rows is opened.
TEST_F(NavigationRowWalk, TheNavigationRowStaysWholeAtTheDefaultAndTheSmallestSize) {
  startProgram();
  tick("Jewel Case");
  next();
  ASSERT_NE(dynamic_cast<ced::CContentPanel*>(wizardOf()->getCurrentPage()), nullptr);
  expectNavigationRowWhole("at the default size");
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "userwalk-content-default-size"));

  mainWindow()->SetSize(mainWindow()->GetMinSize());
  ASSERT_TRUE(waitFor([] { return mainWindow()->GetSize() == mainWindow()->GetMinSize(); }));
  settle();
  expectNavigationRowWhole("at the smallest size");
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "userwalk-content-minimum-size"));

  mainWindow()->SetSize(wxSize(900, 650));
  settle();
  importSongs(5);
  expectNavigationRowWhole("with five rows");
  const fs::path project = folder / "five.cedprj";
  {
    CFileDialogAnswer fileDialog(project.string());
    person.key('S', wxMOD_CONTROL);
    ASSERT_TRUE(waitFor([&] { return fileDialog.isAnswered(); }));
    ASSERT_TRUE(waitFor([&] { return fs::exists(project) && !wizardOf()->getProject()->isModified(); }));
  }
  quitProgram();

  startProgram(wxString::FromUTF8(project.string()));
  ASSERT_NE(goTo<ced::CContentPanel>(), nullptr);
  expectNavigationRowWhole("after reopening five rows");
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "userwalk-content-reopened-five-rows"));
}

// The print page's buttons above the sheets are drawn when the page first shows.
TEST_F(PrintPageWalk, ThePrintButtonsAreDrawnWhenThePrintPageFirstShows) {
  startProgram();
  tick("Jewel Case");
  tick("Disc");
  ced::CPrintPanel* page = printPage();
  ASSERT_NE(page, nullptr);
  std::vector<wxButton*> buttons;
  for (wxButton* button : page->getPrintButtons())
    if (button->IsShown()) buttons.push_back(button);
  ASSERT_FALSE(buttons.empty());
  // What the screen shows, without asking anything to paint again.
  const wxImage screen = wxtest::screenImage(mainWindow());
  ASSERT_TRUE(screen.IsOk());
  EXPECT_TRUE(wxtest::saveScreenshot(screen, "userwalk-print-page-first-showing"));
  for (wxButton* button : buttons) {
    const wxRect place(mainWindow()->ScreenToClient(button->GetScreenPosition()), button->GetSize());
    EXPECT_GT(drawnPixels(screen, place), place.width / 2)
        << button->GetLabel().utf8_string() << " is blank at " << place.x << "," << place.y;
  }
}

// A landscape sheet shows lying in the preview and in the printer adjustment.
TEST_F(LandscapeSheetWalk, ALandscapeSheetShowsLyingInThePreviewAndTheAdjustment) {
  startProgram(wxString(), wxString::FromUTF8((folder / "print.pdf").string()));
  tick("Jewel Case");
  chooseFormat("Jewel Case", LandscapeFormat);
  ced::CPrintPanel* page = printPage();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->getPrintout()->getSheetCount(), 1);
  const ced::CPrintoutSheet& sheet = *page->getPrintout()->getSheet(0);
  ASSERT_EQ(sheet.getSheetFormat()->getOrientation(), 2);
  // The first sheet of the preview is the paper as it prints: 297 mm wide, 210 high.
  veko::P<graphics::CGraphicContainer> shown = page->getPreview()->getDocument();
  ASSERT_TRUE(shown);
  ASSERT_GE(shown->getElementCount(), 1);
  const graphics::CRectD paper = shown->getElement(0)->getBoundingRect();
  EXPECT_NEAR(paper.width, 297, 1);
  EXPECT_NEAR(paper.height, 210, 1);
  // The front lies on the paper.
  for (int q = 0; q < sheet.getItemCount(); ++q) {
    const graphics::CRectD item = sheet.getItem(q)->getRectOnSheet();
    EXPECT_LE(item.right(), paper.right() + 0.5) << q;
    EXPECT_LE(item.bottom(), paper.bottom() + 0.5) << q;
  }
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "userwalk-print-preview-landscape"));

  // The printer adjustment of that sheet shows it lying as well.
  CWhenShown correction(
      [] {
        for (wxWindow* window : wxTopLevelWindows)
          if (auto* found = dynamic_cast<ced::CPrintoutCorrectionDialog*>(window); found && found->IsShownOnScreen())
            return static_cast<wxWindow*>(found);
        return static_cast<wxWindow*>(nullptr);
      },
      [&](wxWindow* window) {
        settle();
        auto* dialog = static_cast<ced::CPrintoutCorrectionDialog*>(window);
        const graphics::CRectD box = dialog->getPreviewDocument()->getContentBox();
        EXPECT_NEAR(box.width, 297, 1);
        EXPECT_NEAR(box.height, 210, 1);
        EXPECT_TRUE(wxtest::saveScreenshot(window, "userwalk-adjust-printout-landscape"));
        person.click(dialog->FindWindow(wxID_CANCEL));
      });
  wxButton* adjust = page->getAdjustButton();
  ASSERT_TRUE(adjust && adjust->IsShownOnScreen());
  CMenuChoice choice(adjust, wxString("Adjust ") + sheet.getDescription());
  person.click(adjust);
  ASSERT_TRUE(waitFor([&] { return choice.isChosen(); }));
  ASSERT_TRUE(waitFor([&] { return correction.isDone(); }));
}

// The theme editor's Save dialog opens in the user's themes folder.
TEST_F(ThemeEditorWalk, TheThemeEditorSavesIntoTheUsersThemesFolder) {
  ced::CApp::getInstance()->setMode(ced::CApp::ModeThemeEditor);
  startProgram();
  auto* frame = dynamic_cast<ced::CThemeFrame*>(mainWindow());
  ASSERT_NE(frame, nullptr);
  CFileDialogFolder dialog;
  // The tool bar's Save on the new, unnamed theme asks for the file.
  wxToolBar* tools = frame->getToolBar();
  ASSERT_NE(tools, nullptr);
  const int save = tools->GetToolPos(SaveTool);
  ASSERT_GE(save, 0);
  person.clickAt(toolOnScreen(tools, save));
  ASSERT_TRUE(waitFor([&] { return dialog.seen; }));
  const fs::path expected = folder / "data" / "brindlex" / "dovez-irerid" / "themes";
  EXPECT_EQ(fs::weakly_canonical(dialog.folder.utf8_string()), fs::weakly_canonical(expected));
  EXPECT_TRUE(fs::is_directory(expected));
}

} // namespace

/*
 * Drives a real theme editor frame on the test display, while the design pages, the file dialogs
 * and the message boxes are doubles that record what is asked of them. A test makes its frame
 * through the fixture, puts the answers in place, then sends menu commands or calls the frame
 * directly. The outcome is read from the title, the theme object, the recorded messages and the
 * files on disk. Answers have to be set before the command that asks for them, and work that the
 * frame defers shows only after flushRequests.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <map>

#include <gtest/gtest.h>
#include <wx/iconbndl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "ced/document/CItemBase.h"
#include "ced/document/CThemeManager.h"
#include "ced/themeeditor/CThemeFrame.h"
#include "graphics/components/view/CView.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/model/CGraphicContainer.h"
#include "support/FailingDisks.h"
#include "support/WxScreenshot.h"
#include "wizardwidgets/WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using widgettest::messageBoxes;

// A design page that records what the theme editor asks of it.
class CRecordingPage : public wxPanel, public ced::IThemeDesignPage {
public:
  // The page owns its menu from here until addMenus hands it to a menu bar.
  explicit CRecordingPage(wxWindow* parent) : wxPanel(parent, wxID_ANY), menu(new wxMenu) {}
  ~CRecordingPage() override {
    // A menu handed to the menu bar is the bar's.
    if (!menuAdded) delete menu;
  }

  wxWindow* getWindow() override { return this; }
  void setIndex(int value) override { index = value; }
  void initialise() override {}
  void setItem(ced::CItemBase* value) override { item = value; }
  void setChangeListener(std::function<void()> value) override { listener = std::move(value); }
  wxMenu* getMenu() override { return menu; }
  void addMenus(wxMenuBar* menuBar) override {
    // A second call does nothing, since one menu must not be appended twice. The flag also tells
    // the destructor whether the menu is still the page's to delete.
    if (menuAdded || !menuBar) return;
    menuBar->Append(menu, "&Design");
    menuAdded = true;
  }
  void addToolBarTools(wxToolBar*) override {}
  void update() override {}
  bool isShowingContentIds() const override { return contentIds; }
  void setShowingContentIds(bool on) override { contentIds = on; }

  // As the designer's page does when the user changes the design.
  void reportChange() {
    // Until the frame has set a listener, a reported change goes nowhere.
    if (listener) listener();
  }
  int getIndex() const { return index; }
  ced::CItemBase* getItem() const { return item.get(); }

private:
  // Stays -1 until the frame numbers the page, so a page left out fails the comparison with its
  // position, which starts at 0.
  int index = -1;
  veko::P<ced::CItemBase> item;
  std::function<void()> listener;
  wxMenu* menu;
  bool menuAdded = false;
  bool contentIds = false;
};

// The file dialogs answer with what the test put in.
class CTestThemeFrame : public ced::CThemeFrame {
public:
  using CThemeFrame::CThemeFrame;
  // Used up from the front, one for each dialog, so a test lists them in the order in which the
  // dialogs come.
  std::vector<wxString> answers;
  std::vector<std::string> captions;

protected:
  // The caption is recorded even when no answer is left, so a test can prove that a dialog was
  // asked for. An empty result acts as a cancelled dialog.
  wxString chooseFile(const wxString& caption, const wxString&, const wxFileName&, long) override {
    captions.push_back(caption.utf8_string());
    if (answers.empty()) return {};
    // Copied before the erase, which would leave a reference to the first element dangling.
    const wxString answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

class ThemeFrame : public ::testing::Test {
protected:
  // The folder is shared by the whole suite, so tests need file names that do not clash.
  static void SetUpTestSuite() { root = widgettest::startApplication("ced-theme-frame"); }
  void SetUp() override {
    messageBoxes()->clear();
    messageBoxes()->answer = wxID_OK;
    // Each test starts without installed themes; one that wants them sets its own manager before
    // it makes the frame.
    ced::CThemeManager::setApplicationManager(nullptr);
  }
  void TearDown() override {
    // Destroy only queues a top-level window for deletion. The idle pass that follows deletes it,
    // so no frame lasts into the next test.
    for (CTestThemeFrame* frame : frames) frame->Destroy();
    wxTheApp->ProcessIdle();
    ced::CThemeManager::setApplicationManager(nullptr);
  }
  // The frame is given a function instead of finished pages, because a page needs the notebook as
  // its parent. That parent deletes the page, and the frame itself is kept in the list for
  // TearDown.
  CTestThemeFrame* make() {
    auto* frame = new CTestThemeFrame(*ced::CApp::getInstance(), nullptr, nullptr,
                                      [](ced::IWizard*, wxWindow* notebook) { return new CRecordingPage(notebook); });
    frames.push_back(frame);
    return frame;
  }
  static std::string title(wxFrame* frame) { return frame->GetLabel().utf8_string(); }
  // The index counts design pages, not tabs. Tab 0 is the general one, so page 0 sits on tab 1. A
  // wrong index throws instead of reading past the end.
  static CRecordingPage* page(ced::CThemeFrame* frame, size_t index) {
    return dynamic_cast<CRecordingPage*>(frame->getDesignPanels().at(index));
  }
  // The handlers have run when this returns, so their effect can be checked on the next line,
  // except for work that the frame defers.
  static void command(wxWindow* window, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
  }
  // Runs the queued events now, as no event loop is turning between the steps of a test.
  static void flushRequests(wxFrame*) { wxTheApp->ProcessPendingEvents(); }
  static wxString picture(const std::string& name, int width, int height) {
    const fs::path path = root / name;
    widgettest::writePicture(path, width, height, wxColour(30, 140, 200));
    return wxString::FromUTF8(path.string());
  }
  static wxMenu* fileMenu(wxFrame* frame) { return frame->GetMenuBar()->GetMenu(0); }

  static fs::path root;
  std::vector<CTestThemeFrame*> frames;
};

fs::path ThemeFrame::root;

TEST_F(ThemeFrame, NewThemeIsUnnamedWithOneTabPerItemAndDesignMenusOnce) {
  CTestThemeFrame* frame = make();
  EXPECT_EQ(title(frame), "Theme Editor [unnamed]");
  const veko::P<ced::CTheme> theme = frame->getTheme();
  ASSERT_TRUE(theme);
  wxNotebook* notebook = frame->getNotebook();
  ASSERT_NE(notebook, nullptr);
  // One tab more than there are items, for the general tab in front: four items would give five
  // tabs.
  ASSERT_EQ(int(notebook->GetPageCount()), 1 + theme->getItemCount());
  EXPECT_EQ(notebook->GetPageText(0), "General");
  EXPECT_EQ(notebook->GetPageImage(0), -1);
  for (int i = 0; i < theme->getItemCount(); ++i) {
    EXPECT_EQ(notebook->GetPageText(size_t(i) + 1), theme->getItem(i)->getDescription()) << i;
    // The number of the item type is used directly as the image index, so the tab images have to
    // stay in the order of the item types.
    EXPECT_EQ(notebook->GetPageImage(size_t(i) + 1), theme->getItem(i)->getItemType()) << i;
    EXPECT_EQ(page(frame, size_t(i))->getIndex(), i);
    EXPECT_EQ(page(frame, size_t(i))->getItem(), theme->getItem(i).get());
  }
  // "File" and the first design page's menu, with the content-id switch in it.
  ASSERT_EQ(frame->GetMenuBar()->GetMenuCount(), 2u);
  EXPECT_NE(frame->GetMenuBar()->GetMenu(1)->FindItem(ced::CThemeFrame::ShowContentIdsId), nullptr);
  // A later rebuild adds no second set.
  command(frame, 11501);
  flushRequests(frame);
  EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 2u);
  // The old theme is still held here, so the new one cannot have the same address. The difference
  // proves that the theme was really replaced and the menu count was checked after a rebuild.
  EXPECT_NE(frame->getTheme().get(), theme.get());

  frame->Show();
  ASSERT_TRUE(widgettest::waitFor([&] { return frame->IsShownOnScreen(); }));
  EXPECT_EQ(frame->GetToolBar(), frame->getToolBar());
  // The recording pages add no tools, so these three are the frame's own.
  EXPECT_EQ(frame->getToolBar()->GetToolsCount(), 3u);
  // The notebook fills the frame below the tool bar.
  EXPECT_GT(notebook->GetSize().x, 700) << notebook->GetSize().x << "x" << notebook->GetSize().y;
  EXPECT_GT(notebook->GetSize().y, 400) << notebook->GetSize().x << "x" << notebook->GetSize().y;
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "theme-editor-new"));
}

// The skin's program icon, small and at its own size.
TEST_F(ThemeFrame, CarriesTheProgramsIcon) {
  CTestThemeFrame* frame = make();
  const wxIconBundle icons = frame->GetIcons();
  ASSERT_EQ(icons.GetIconCount(), 2u);
  EXPECT_EQ(icons.GetIconByIndex(0).GetSize(), wxSize(16, 16));
  EXPECT_EQ(icons.GetIconByIndex(1).GetSize(), wxSize(48, 48));
  const wxImage small = wxBitmap(icons.GetIconByIndex(0)).ConvertToImage();
  // One pixel near the middle of the 16 by 16 icon, compared exactly, is enough to tell the
  // expected picture from another one.
  EXPECT_EQ(wxColour(small.GetRed(8, 8), small.GetGreen(8, 8), small.GetBlue(8, 8)), wxColour(230, 120, 20));
}

TEST_F(ThemeFrame, SaveAsIsOnForANewThemeAndThereIsNoDatabaseWithoutThemes) {
  CTestThemeFrame* frame = make();
  ASSERT_NE(frame->getSaveAsItem(), nullptr);
  EXPECT_TRUE(frame->getSaveAsItem()->IsEnabled()) << "a theme without a file is saved as one";
  // SetUp left no theme manager, so the submenu is missing altogether and not merely empty.
  EXPECT_EQ(fileMenu(frame)->FindItem("Open from database"), wxNOT_FOUND);

  const wxString path = wxString::FromUTF8((root / "first.cedtheme").string());
  // Has to be in place before the command runs, because the dialog is asked for inside it.
  frame->answers = {path};
  command(frame, 11502);
  EXPECT_EQ(frame->captions, std::vector<std::string>{"Save theme"});
  EXPECT_TRUE(fs::exists(root / "first.cedtheme"));
  EXPECT_EQ(title(frame), "Theme Editor [first.cedtheme]");
  EXPECT_TRUE(frame->getSaveAsItem()->IsEnabled());

  // A named theme saves at once, without a dialog.
  page(frame, 0)->reportChange();
  // The star is the sign of unsaved changes: a reported change sets it and a successful save takes
  // it away.
  EXPECT_EQ(title(frame), "Theme Editor [first.cedtheme*]");
  command(frame, 11502);
  EXPECT_EQ(frame->captions.size(), 1u);
  EXPECT_EQ(title(frame), "Theme Editor [first.cedtheme]");
  EXPECT_FALSE(frame->getTheme()->isModified());
}

TEST_F(ThemeFrame, SaveOfANamedThemeStopsWhenAStrayDesignIsNotToBeKept) {
  CTestThemeFrame* frame = make();
  const fs::path file = root / "stray.cedtheme";
  frame->saveThemeToFile(wxFileName(wxString::FromUTF8(file.string())));
  const veko::P<ced::CThemeItem> item = frame->getTheme()->getItem(0);
  const graphics::CRectD box = item->getDocument()->getContentBox();
  // The rectangle is 40 wide but starts 5 before the right edge of the content box, so 35 of it
  // lies outside. In a box from 0 to 100 it would reach from 95 to 135.
  item->getDocument()->addElement(
      veko::makeP<graphics::CGraphicRectangle>(graphics::CRectD(box.x + box.width - 5, box.y, 40, 10), *wxBLACK_PEN,
                                               *wxRED_BRUSH)
          .get());
  page(frame, 0)->reportChange();
  // With the earlier file gone, its presence after the command tells whether anything was written.
  fs::remove(file);

  messageBoxes()->answer = wxID_NO;
  command(frame, 11502);
  ASSERT_EQ(messageBoxes()->messages.size(), 1u);
  EXPECT_NE(messageBoxes()->messages[0].find("Save anyway?"), std::string::npos);
  // The question comes before any writing, so No leaves neither a file nor a cleared star.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(title(frame), "Theme Editor [stray.cedtheme*]");

  messageBoxes()->answer = wxID_YES;
  command(frame, 11502);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(title(frame), "Theme Editor [stray.cedtheme]");
}

TEST_F(ThemeFrame, AFailedSaveSaysWhyAndKeepsTheThemeOpenAndModified) {
  // The first round fills the disk, the second makes it read-only.
  for (bool full : {true, false}) {
    disktest::SmallDisk disk(256 * 1024);
    // Without a mounted disk there is nothing to fill, so only the read-only round is left to run.
    if (!disk.isMounted() && full) continue; // a file size limit is tested with the archives
    CTestThemeFrame* frame = make();
    frame->Show();
    ASSERT_TRUE(widgettest::waitFor([&] { return frame->IsShownOnScreen(); }));
    const std::string target = disk.file("kept.cedtheme");
    // This save has to succeed while the disk is still writable. It gives the theme its file name
    // and leaves the copy that the failing save must not damage.
    ASSERT_TRUE(frame->saveThemeToFile(wxFileName(wxString::FromUTF8(target))));
    const auto before = fs::file_size(target);
    // Gives the theme a change, so that there is work which a failed save could lose.
    frame->loadThumbnailFile(picture("failing-thumb.png", 128, 96));
    ASSERT_EQ(title(frame), "Theme Editor [kept.cedtheme*]");
    if (full) disk.fillLeaving(0);
    else if (!disk.makeReadOnly()) GTEST_SKIP() << "no read-only disk here: root without its own mounts";
    messageBoxes()->clear();
    command(frame, 11502);
    ASSERT_EQ(messageBoxes()->messages.size(), 1u) << full;
    const std::string message = messageBoxes()->messages[0];
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the path.
    EXPECT_EQ(message.rfind("Saving " + target + ": ", 0), 0u) << message;
    // A full disk gives the system's words; a folder the user cannot write
    // into is named as read-only.
    const std::string cause =
        full ? std::strerror(ENOSPC) : "the folder " + fs::path(target).parent_path().string() + " is read-only";
    EXPECT_NE(message.find(cause), std::string::npos) << message;
    EXPECT_EQ(title(frame), "Theme Editor [kept.cedtheme*]");
    EXPECT_TRUE(wxtest::saveScreenshot(frame, full ? "theme-editor-save-on-full-disk" : "theme-editor-save-read-only"));
    EXPECT_TRUE(frame->getTheme()->isModified());
    // The earlier file keeps its full size: a save that fails must not cut it short.
    EXPECT_EQ(fs::file_size(target), before);
    // A single name also shows that the failed save left no half-written file beside the old one.
    EXPECT_EQ(disk.names(), std::vector<std::string>{"kept.cedtheme"});
    // Saved elsewhere, the work is kept.
    frame->answers = {wxString::FromUTF8((root / "elsewhere.cedtheme").string())};
    EXPECT_TRUE(frame->saveThemeAs());
    EXPECT_FALSE(frame->getTheme()->isModified());
    // Loading the copy again proves that it is a complete theme, which its mere existence would
    // not.
    EXPECT_TRUE(ced::createTheme()->load(wxString::FromUTF8((root / "elsewhere.cedtheme").string()), nullptr, false));
  }
}

TEST_F(ThemeFrame, AChangeMarksTheTitleAndTheQuestionDecidesAboutIt) {
  CTestThemeFrame* frame = make();
  page(frame, 2)->reportChange();
  EXPECT_EQ(title(frame), "Theme Editor [unnamed*]");
  // Kept so that later lines can tell whether the frame still has this very theme.
  const veko::P<ced::CTheme> changed = frame->getTheme();

  messageBoxes()->answer = wxID_CANCEL;
  EXPECT_FALSE(frame->newTheme());
  EXPECT_EQ(frame->getTheme().get(), changed.get());
  ASSERT_EQ(messageBoxes()->messages.size(), 1u);
  EXPECT_EQ(messageBoxes()->messages[0], "The changes were not saved!\nDo you want to save the changes?");
  EXPECT_EQ(messageBoxes()->captions[0], "Warning");
  // Yes is the default button, so a hasty Enter leads to saving and not to losing the changes.
  EXPECT_EQ(messageBoxes()->styles[0], wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
  // A close that may be vetoed is refused on cancel.
  EXPECT_FALSE(frame->Close());
  // A frame that was really closing would already be in wxWidgets' list of windows waiting for
  // deletion.
  EXPECT_FALSE(wxPendingDelete.Member(frame));

  // Yes on an unnamed theme asks for a file; cancelling it keeps the theme.
  messageBoxes()->answer = wxID_YES;
  // No answer was put in, so the file dialog counts as cancelled. That also stops the new theme,
  // although the question itself was answered with Yes.
  EXPECT_FALSE(frame->newTheme());
  EXPECT_EQ(frame->captions, std::vector<std::string>{"Save theme"});
  EXPECT_EQ(frame->getTheme().get(), changed.get());

  messageBoxes()->answer = wxID_NO;
  // No drops the changes and goes on, so the theme is replaced.
  EXPECT_TRUE(frame->newTheme());
  EXPECT_NE(frame->getTheme().get(), changed.get());
  EXPECT_EQ(title(frame), "Theme Editor [unnamed]");

  // Unchanged, the close command asks nothing and ends the frame.
  messageBoxes()->clear();
  command(frame, wxID_EXIT);
  EXPECT_TRUE(wxPendingDelete.Member(frame));
  EXPECT_TRUE(messageBoxes()->messages.empty());
  // The frame is already queued for deletion, so TearDown must not call Destroy on it again. Its
  // idle pass still removes the frame.
  frames.clear();
}

TEST_F(ThemeFrame, ThumbnailMustBe128By96) {
  CTestThemeFrame* frame = make();
  frame->answers = {picture("wrong.png", 100, 100)};
  wxCommandEvent click(wxEVT_BUTTON, XRCID("LoadThumbnailButton"));
  click.SetEventObject(frame->FindWindow(XRCID("LoadThumbnailButton")));
  // Sending the event straight to the button does what a click would do, without the frame being
  // shown.
  frame->FindWindow(XRCID("LoadThumbnailButton"))->ProcessWindowEvent(click);
  EXPECT_EQ(frame->captions, std::vector<std::string>{"Open thumbnail"});
  // Stops the test if there is no message, since the next lines read the first entry.
  ASSERT_EQ(messageBoxes()->messages, std::vector<std::string>{"The size of the thumbnail is not valid."});
  EXPECT_EQ(messageBoxes()->captions[0], "Error");
  EXPECT_EQ(messageBoxes()->styles[0], long(wxOK));
  EXPECT_FALSE(frame->getTheme()->hasThumbnail());
  // A refused picture is no change, so the title gets no star.
  EXPECT_EQ(title(frame), "Theme Editor [unnamed]");
  ASSERT_NE(frame->getThumbnailView(), nullptr);
  EXPECT_FALSE(frame->getThumbnailView()->getDocument());

  // Goes past the dialog; the size check and the update of the view are the same steps that the
  // button leads to.
  frame->loadThumbnailFile(picture("right.png", 128, 96));
  EXPECT_TRUE(frame->getTheme()->hasThumbnail());
  EXPECT_EQ(frame->getTheme()->getThumbnailImage().GetSize(), wxSize(128, 96));
  EXPECT_TRUE(frame->getThumbnailView()->getDocument());
  EXPECT_EQ(title(frame), "Theme Editor [unnamed*]");
  frame->Show();
  ASSERT_TRUE(widgettest::waitFor([&] { return frame->IsShownOnScreen(); }));
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "theme-editor-thumbnail"));

  wxCommandEvent clear(wxEVT_BUTTON, XRCID("ClearThumbnailButton"));
  clear.SetEventObject(frame->FindWindow(XRCID("ClearThumbnailButton")));
  frame->FindWindow(XRCID("ClearThumbnailButton"))->ProcessWindowEvent(clear);
  EXPECT_FALSE(frame->getTheme()->hasThumbnail());
  EXPECT_FALSE(frame->getThumbnailView()->getDocument());
}

TEST_F(ThemeFrame, InstalledThemesOpenFromTheDatabaseAndABrokenFileChangesNothing) {
  const fs::path folder = root / "installed";
  fs::create_directories(folder);
  {
    // A first frame writes the file that the manager later finds, so the installed theme is a real
    // one with a thumbnail.
    CTestThemeFrame* writer = make();
    writer->loadThumbnailFile(picture("thumb.png", 128, 96));
    writer->saveThemeToFile(wxFileName(wxString::FromUTF8((folder / "Autumn.cedtheme").string())));
  }
  auto manager = ced::createThemeManager();
  manager->init(wxFileName::DirName(wxString::FromUTF8(folder.string())), wxFileName());
  ASSERT_EQ(manager->getThemeCount(), 1);
  // Set before the next frame is made, so that it is there when the frame builds its File menu.
  ced::CThemeManager::setApplicationManager(manager.get());

  CTestThemeFrame* frame = make();
  const int submenu = fileMenu(frame)->FindItem("Open from database");
  ASSERT_NE(submenu, wxNOT_FOUND);
  wxMenuItem* entry = frame->GetMenuBar()->FindItem(ced::CThemeFrame::FirstDatabaseId);
  ASSERT_NE(entry, nullptr);
  // The label is the file name without its extension. With one theme installed, the first id
  // belongs to it.
  EXPECT_EQ(entry->GetItemLabelText(), "Autumn");
  const veko::P<ced::CTheme> before = frame->getTheme();
  command(frame, ced::CThemeFrame::FirstDatabaseId);
  // Deferred: the request runs outside the command's handler.
  EXPECT_EQ(frame->getTheme().get(), before.get());
  flushRequests(frame);
  ASSERT_NE(frame->getTheme().get(), before.get());
  EXPECT_EQ(title(frame), "Theme Editor [Autumn.cedtheme]");
  EXPECT_TRUE(frame->getTheme()->hasThumbnail());
  EXPECT_TRUE(frame->getSaveAsItem()->IsEnabled());

  const veko::P<ced::CTheme> opened = frame->getTheme();
  const fs::path broken = root / "broken.cedtheme";
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // file is opened.
  std::ofstream(broken) << "no archive";
  // The caller learns of the failure from the result alone: no message is shown, and the opened
  // theme stays the same object.
  EXPECT_FALSE(frame->openThemeFile(wxFileName(wxString::FromUTF8(broken.string()))));
  EXPECT_EQ(frame->getTheme().get(), opened.get());
  EXPECT_TRUE(messageBoxes()->messages.empty());
}

// The pictures of a saved theme archive, by entry name, as their bytes.
std::map<std::string, std::string> picturesOf(const fs::path& archive) {
  std::map<std::string, std::string> pictures;
  wxFFileInputStream file(wxString::FromUTF8(archive.string()));
  wxZipInputStream zip(file);
  // GetNextEntry hands the entry over to the caller, so it is deleted here, after its name has
  // been copied.
  while (wxZipEntry* entry = zip.GetNextEntry()) {
    const std::string name = entry->GetName().utf8_string();
    delete entry;
    // A result of 0 means that the name starts with "image"; other entries of the archive are
    // passed over.
    if (name.rfind("image", 0) != 0) continue;
    std::string bytes;
    // Each read adds just as many bytes as it delivered, so a last piece shorter than the buffer
    // brings no leftovers with it. A read of nothing ends the entry.
    char buffer[4096];
    while (zip.Read(buffer, sizeof buffer).LastRead() > 0) bytes.append(buffer, zip.LastRead());
    pictures[name] = bytes;
  }
  return pictures;
}

// A background nobody touched is written as it was read: saving it anew
// as a JPEG would lose a little of it at every save.
TEST_F(ThemeFrame, AnUntouchedBackgroundKeepsItsBytesThroughOpenAndSave) {
  CTestThemeFrame* frame = make();
  // Neighbouring pixels differ strongly: along the top row red climbs by 37 a step and wraps, from
  // 222 at x = 6 to 3 at x = 7. A lossy encoding would hardly return the same bytes from such a
  // picture.
  wxImage noise(120, 90);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) noise.SetRGB(x, y, (x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256);
  auto background = veko::makeP<graphics::CGraphicImage>(graphics::CRectD(0, 0, 120, 90), wxBitmap(noise));
  background->addTag("background");
  page(frame, 0)->getItem()->getDocument()->addElement(background.get());
  const fs::path first = root / "kept-first.cedtheme", second = root / "kept-second.cedtheme";
  ASSERT_TRUE(frame->saveThemeToFile(wxFileName(wxString::FromUTF8(first.string()))));
  const std::map<std::string, std::string> written = picturesOf(first);
  // This background is the only picture in the archive, which the uses of begin() further down
  // rely on.
  ASSERT_EQ(written.size(), 1u);

  ASSERT_TRUE(frame->openThemeFile(wxFileName(wxString::FromUTF8(first.string()))));
  ASSERT_TRUE(frame->saveThemeToFile(wxFileName(wxString::FromUTF8(second.string()))));
  // Compares names and contents together, so a renamed entry would fail as well.
  EXPECT_EQ(picturesOf(second), written) << "the same entry with the same bytes";

  // A picture put in its place is encoded anew.
  ASSERT_TRUE(frame->openThemeFile(wxFileName(wxString::FromUTF8(second.string()))));
  // Fetched again, because opening a file replaces the theme and with it the documents that the
  // pages show.
  graphics::CGraphicDocument* document = page(frame, 0)->getItem()->getDocument().get();
  ASSERT_EQ(document->getElementCount(), 1);
  auto* image = dynamic_cast<graphics::CGraphicImage*>(document->getElement(0).get());
  ASSERT_NE(image, nullptr);
  wxImage changed = image->getBitmap()->ConvertToImage();
  // A white patch makes sure that the pixels differ, so equal bytes could only mean that the old
  // ones were reused.
  changed.SetRGB(wxRect(0, 0, 20, 20), 255, 255, 255);
  // Setting the bitmap has to end the reuse of the bytes that were read, or the save would write
  // the old picture.
  image->setBitmap(wxBitmap(changed));
  ASSERT_TRUE(frame->saveThemeToFile(wxFileName(wxString::FromUTF8(second.string()))));
  const std::map<std::string, std::string> again = picturesOf(second);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again.begin()->second, written.begin()->second);
}

TEST_F(ThemeFrame, CommandsReachTheSelectedDesignPageFirst) {
  CTestThemeFrame* frame = make();
  const size_t last = frame->getDesignPanels().size() - 1;
  std::vector<int> seenByPage;
  // Bound on the page alone, so the handler sees the id only if the frame passes its command on.
  page(frame, last)->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { seenByPage.push_back(event.GetId()); }, 12345);
  command(frame, 12345);
  EXPECT_TRUE(seenByPage.empty()) << "the general tab is selected";
  // The last design page is on tab last + 1, behind the general tab.
  frame->getNotebook()->SetSelection(last + 1);
  EXPECT_EQ(frame->getCurrentDesignPanel(), frame->getDesignPanels()[last]);
  command(frame, 12345);
  EXPECT_EQ(seenByPage, std::vector<int>{12345});

  // The content-id switch turns over every page.
  command(frame, ced::CThemeFrame::ShowContentIdsId);
  // Only the last page is selected, yet the others have to follow too.
  for (size_t i = 0; i <= last; ++i) EXPECT_TRUE(page(frame, i)->isShowingContentIds()) << i;
}

} // namespace

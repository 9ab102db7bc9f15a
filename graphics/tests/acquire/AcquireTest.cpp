/*
 * Drives the acquire dialog with its picture sources, the recent images list and the URL prompt
 * through real wx windows, and checks picture sizes, pixels and recorded messages. A fixture
 * builds a fresh dialog and swaps message boxes for a log, and derived fixtures add a folder, a
 * file answer or a local web server. Commands reach the dialog as synthetic events handled before
 * the call returns, so results can be read directly afterwards. Anything that blocks in a modal
 * loop needs its answer queued beforehand. The image providers, recent images and hooks live in
 * singletons, so the fixtures reset them around a test.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/uiaction.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "dialogtools/DialogTestTools.h"
#include "download/LocalHttpServer.h"
#include "graphics/components/acquire/CAcquireImageDialog.h"
#include "graphics/components/acquire/CEnterURLDialog.h"
#include "graphics/components/acquire/CRecentImages.h"
#include "graphics/components/app/CApp.h"
#include "graphics/components/download/CImageDownload.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/skin/CSkinManager.h"
#include "support/ManagedDisplay.h"
#include "support/WxTestSupport.h"
#include "veko/containers/IArray.h"
#include "support/WxScreenshot.h"
#include "support/WxUserInput.h"

using namespace graphics;
using namespace graphics::components;
namespace fs = std::filesystem;

namespace {

// Objects at namespace scope in one file are initialised from top to bottom, so the display is
// requested before the wx environment is registered, and SANE_CONFIG_DIR is set before a test can
// build a dialog.
const auto* ownDisplay = wxtest::addOwnDisplay();
::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// SANE without back ends: the dialog offers no scanner.
const bool noScanners = [] {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folders.
  const fs::path folder = fs::temp_directory_path() / ("dlga-nosane-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "dll.conf") << "";
  // The 1 replaces a value inherited from the shell. setenv returns 0 on success, and the provider
  // test asserts the stored result before it relies on the scanner entries being absent.
  return ::setenv("SANE_CONFIG_DIR", folder.c_str(), 1) == 0;
}();

// Takes the place of message boxes: it records caption and text as one string and answers wxOK at
// once, so a reported error cannot block a test. Caption "Error" with text "The image could not be
// read." is kept as "Error: The image could not be read."
struct MessageLog : public veko::CObject, public virtual IMessageBoxHook {
  int showMessageBox(wxWindow*, const wxString& message, const wxString& caption, long) override {
    messages.push_back(caption + ": " + message);
    return wxOK;
  }
  std::vector<wxString> messages;
};

// One plain colour makes a single pixel enough to recognise the picture, and tests pick distinct
// sizes to tell pictures apart.
wxBitmap solid(int width, int height, const wxColour& colour) {
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
  return wxBitmap(image);
}

void settle() {
  // Handling one event can queue others, such as the deferred deletion after Destroy, so a single
  // round would not be enough.
  for (int i = 0; i < 5; ++i) dispatchPendingWx();
}


// Runs the action on the first modal dialog of the type once it is shown.
template <class T>
void whenModal(std::function<void(T*)> action) {
  // The call is only queued here and runs inside the modal loop, so whenModal has to come before
  // the blocking call that opens the dialog.
  wxTheApp->CallAfter([action] {
    for (wxWindow* window : wxTopLevelWindows) {
      // A dialog that exists but is not running modally is passed over, because EndModal in the
      // action needs a running modal loop.
      if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
        action(dialog);
        return;
      }
    }
    // Nothing suitable is up yet, so the search queues itself again. It has no limit, which means
    // the caller must make sure that a dialog of this type really opens.
    whenModal<T>(action);
  });
}

// Gives a test its own dialog without editor or parent, plus a log of the messages shown. Derived
// fixtures call this SetUp first and this TearDown last, so the dialog exists for as long as their
// own resources do.
class AcquireTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The recent images belong to a singleton and would otherwise carry over, upsetting tests that
    // count them from zero.
    CRecentImagesManager::getInstance()->clear();
    log = veko::makeP<MessageLog>();
    // The hook is handed over as a raw pointer. The log member holds a reference for the whole
    // test, and TearDown takes the hook back before that member goes.
    CSkinManager::getInstance()->setMessageBoxHook(log.get());
    dialog = new CAcquireImageDialog(nullptr, nullptr);
    dialog->SetSize(600, 450);
  }
  void TearDown() override {
    // Destroy on a top level window defers the deletion. Settling while the hook is still
    // installed keeps a late message in the log instead of in a real box.
    dialog->Destroy();
    settle();
    CSkinManager::getInstance()->setMessageBoxHook(nullptr);
    // Providers are registered application wide, so those added by one test would show up in the
    // source menu of the next.
    CApp::getInstance()->getImageProviders()->clear();
  }
  bool toolsEnabled() {
    // Enabled states follow from update UI events, which otherwise arrive in idle time. Sending
    // them here makes the answer current.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : {CAcquireImageDialog::RotateLeftId, CAcquireImageDialog::RotateRightId,
                   CAcquireImageDialog::FlipVerticalId, CAcquireImageDialog::FlipHorizontalId}) {
      // The four tools must agree with the ready button, so the button's state can stand for all
      // of them in the return value.
      EXPECT_EQ(dialog->getToolBar()->GetToolEnabled(id), dialog->getReadyButton()->IsEnabled()) << id;
    }
    return dialog->getReadyButton()->IsEnabled();
  }
  // Sends the event as the toolbar would. ProcessWindowEvent runs the handler before it returns,
  // so the caller can check the picture on the next line.
  void command(int id) {
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(dialog);
    dialog->ProcessWindowEvent(event);
  }

  veko::P<MessageLog> log;
  // wx deletes the window after Destroy, so it must not be deleted or held by a smart pointer
  // here.
  CAcquireImageDialog* dialog;
};

TEST_F(AcquireTest, WithoutAnImageReadyAndTheToolsAreOff) {
  EXPECT_FALSE(dialog->hasImage());
  EXPECT_FALSE(toolsEnabled());
  // Without an image the result is a null pointer, not an empty bitmap.
  EXPECT_EQ(dialog->takeResult(), nullptr);
  // The second argument tells whether the picture came from the recent images. False marks it as
  // new, which matters later in takeResult.
  dialog->setImage(solid(20, 10, *wxRED), false);
  EXPECT_TRUE(toolsEnabled());
}

// The crop area is only moved and resized: no rotate handle, no context
// menu and no selection by a right click in the preview.
TEST_F(AcquireTest, ThePreviewOffersNoRotationMenuOrRightClickSelection) {
  dialog->setImage(solid(40, 30, *wxRED), false);
  CEditor* preview = dialog->getPreview();
  // Setting the image leaves exactly one element selected. Handle 0 still exists for it while the
  // rotate handle is null, so it can be resized but not turned.
  ASSERT_EQ(preview->getSelection().size(), 1u);
  EXPECT_FALSE(preview->getRotateHandle());
  EXPECT_TRUE(preview->getHandle(0));
  for (uint32_t bit : {0x8000u, 0x80000u, 0x400000u, 0x800000u}) EXPECT_FALSE(preview->hasOptionFlags(bit)) << bit;
}

TEST_F(AcquireTest, ConfirmingAddsToTheRecentImagesUnlessTheImageCameFromThere) {
  auto manager = CRecentImagesManager::getInstance();
  dialog->setImage(solid(30, 20, *wxBLUE), false);
  // Taking the result is what adds a new picture to the recent images; setImage alone does not put
  // it there.
  const wxBitmap* chosen = dialog->takeResult();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetSize(), wxSize(30, 20));
  EXPECT_EQ(manager->getCount(), 1);

  // Taken from the list, rotated, confirmed: not added again.
  dialog->setImage(manager->getImage(0), true);
  command(CAcquireImageDialog::RotateRightId);
  // The turn swaps 30 x 20 to 20 x 30 but must keep the mark, or the rotated picture would be
  // added as a second entry.
  EXPECT_TRUE(dialog->isFromRecent());
  EXPECT_EQ(dialog->getCurrentImage().GetSize(), wxSize(20, 30));
  ASSERT_NE(dialog->takeResult(), nullptr);
  EXPECT_EQ(manager->getCount(), 1);
}

TEST_F(AcquireTest, TheCropIsTruncatedToWholePixels) {
  dialog->setImage(solid(200, 150, *wxGREEN), false);
  auto crop = dialog->getCropArea();
  // A new image starts with a crop that covers all of it, so confirming without touching the crop
  // gives the whole picture.
  const CRectD whole = crop->getBoundingRect();
  EXPECT_DOUBLE_EQ(whole.width, 200);
  EXPECT_DOUBLE_EQ(whole.height, 150);
  // 199.7 tells truncation from rounding: cut off it gives 199, rounded it would give 200.
  crop->setSize(CPointD(199.7, 150));
  // Centred on 100, the crop runs from 0.15 to 199.85 across, so it lies within the picture on
  // both sides.
  crop->setCenter(CPointD(100, 75));
  const wxBitmap* chosen = dialog->takeResult();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetSize(), wxSize(199, 150));
  // The crop area never gets smaller than a quarter of the image.
  crop->setSize(CPointD(10, 10));
  // The request for 10 x 10 is raised to 200 / 4 = 50 and 150 / 4 = 37.5. The limit itself is not
  // rounded to whole pixels.
  EXPECT_DOUBLE_EQ(crop->getSize().x, 50);
  EXPECT_DOUBLE_EQ(crop->getSize().y, 37.5);
}

TEST_F(AcquireTest, TheToolsRotateAndMirror) {
  // Two pixels, red on the left and blue on the right, are enough to tell the four operations
  // apart.
  wxImage image(2, 1);
  image.SetRGB(0, 0, 255, 0, 0);
  image.SetRGB(1, 0, 0, 0, 255);
  dialog->setImage(wxBitmap(image), false);
  struct SCase {
    int id;
    wxSize size;
    wxPoint red;
  };
  // The cases build on one another. Red starts at (0,0) and the horizontal flip moves it to (1,0).
  // The left turn brings the right end to the top, so red is at (0,0) of 1 x 2. The vertical flip
  // puts it at (0,1), and the right turn brings the bottom to the left, back to (0,0) of 2 x 1.
  // Reordering the rows changes the expected positions.
  const SCase cases[] = {{CAcquireImageDialog::FlipHorizontalId, {2, 1}, {1, 0}},
                         {CAcquireImageDialog::RotateLeftId, {1, 2}, {0, 0}},
                         {CAcquireImageDialog::FlipVerticalId, {1, 2}, {0, 1}},
                         {CAcquireImageDialog::RotateRightId, {2, 1}, {0, 0}}};
  for (const SCase& c : cases) {
    command(c.id);
    const wxImage now = dialog->getCurrentImage().ConvertToImage();
    EXPECT_EQ(now.GetSize(), c.size) << c.id;
    // The blue pixel has a red channel of 0, so 255 at this place can only be the red one.
    EXPECT_EQ(now.GetRed(c.red.x, c.red.y), 255) << c.id;
  }
}

TEST_F(AcquireTest, LargeScansAreScaledIntoThreeThousandPixels) {
  // The longer side decides the factor and both sides share it: 6000 x 2000 is halved, 100 x 4000
  // is multiplied by 0.75 to 75 x 3000, and 3000 x 3000 is just within the limit and stays.
  const struct {
    wxSize scanned, taken;
  } cases[] = {{{6000, 2000}, {3000, 1000}}, {{3000, 3000}, {3000, 3000}}, {{100, 4000}, {75, 3000}}};
  for (const auto& c : cases) {
    // The bitmap goes straight to onImage, so no device is needed. Its pixels are never set
    // because only the size is compared.
    dialog->onImage(wxBitmap(c.scanned.x, c.scanned.y, 24));
    EXPECT_EQ(dialog->getCurrentImage().GetSize(), c.taken);
  }
  EXPECT_TRUE(log->messages.empty());
}

TEST_F(AcquireTest, TheFileFilterOffersTheImageTypesAndAllFiles) {
  // The string alternates label and patterns, separated by bars. Patterns within one entry are
  // separated by semicolons, while the label shows them with commas.
  EXPECT_EQ(CAcquireImageDialog::imageFileFilter(),
            "All valid formats (*.png,*.jpg,*.bmp,*.gif,*.tif)|*.png;*.jpg;*.bmp;*.gif;*.tif|All files (*.*)|*.*");
}

// An image provider whose picture comes from a function given by the test. It is a plain function
// pointer, so the lambdas passed in must not capture anything.
struct Provider : public veko::CObject, public virtual IImageProvider {
  explicit Provider(wxBitmap* (*make)()) : make(make) {}
  wxString getName() override { return "Provider"; }
  wxBitmap* acquireImage(wxWindow*, const wxArrayString&) override { return make(); }
  wxBitmap* (*make)();
};

TEST_F(AcquireTest, ProvidersBeyondTheFiftyFirstAreNotListedAndBadPicturesAreReported) {
  auto providers = CApp::getInstance()->getImageProviders();
  providers->add(veko::makeP<Provider>([] { return new wxBitmap(solid(8, 4, *wxRED)); }).get());
  providers->add(veko::makeP<Provider>([] { return new wxBitmap(); }).get());
  providers->add(veko::makeP<Provider>([]() -> wxBitmap* { return nullptr; }).get());
  // With the three above this makes 63 providers, well past the 51 the menu lists.
  for (int i = 0; i < 60; ++i) providers->add(veko::makeP<Provider>([]() -> wxBitmap* { return nullptr; }).get());
  // The menu is attached to no window or menu bar, so the test has to delete it.
  std::unique_ptr<wxMenu> menu(dialog->createSourceMenu());
  int listed = 0;
  // Provider entries have ids from FirstProviderId upwards. The comparison adds 1 for such an
  // entry and 0 for the fixed sources.
  for (wxMenuItem* item : menu->GetMenuItems()) listed += item->GetId() >= CAcquireImageDialog::FirstProviderId;
  EXPECT_EQ(listed, 51);
  EXPECT_NE(menu->FindItem(CAcquireImageDialog::FromFileId), nullptr);
  EXPECT_NE(menu->FindItem(CAcquireImageDialog::FromInternetId), nullptr);
  // Without the SANE folder the next two checks would depend on the scanners of the machine.
  ASSERT_TRUE(noScanners);
  EXPECT_EQ(menu->FindItem(CAcquireImageDialog::FromScannerId), nullptr);
  EXPECT_EQ(menu->FindItem(CAcquireImageDialog::SelectSourceId), nullptr);

  const auto menuCommand = [&](int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    dialog->ProcessWindowEvent(event);
  };
  // The offset from FirstProviderId is the provider's position in the list: 0 gives the red
  // picture, 1 an invalid bitmap, 2 a null pointer.
  menuCommand(CAcquireImageDialog::FirstProviderId);
  EXPECT_EQ(dialog->getCurrentImage().GetSize(), wxSize(8, 4));
  menuCommand(CAcquireImageDialog::FirstProviderId + 2);
  // A null pointer means that no picture was chosen and stays silent. Only the invalid bitmap of
  // the next command counts as an error, and it leaves the 8 x 4 picture in place.
  EXPECT_TRUE(log->messages.empty());
  menuCommand(CAcquireImageDialog::FirstProviderId + 1);
  ASSERT_EQ(log->messages.size(), 1u);
  EXPECT_EQ(log->messages[0], "Error: The image could not be read.");
  EXPECT_EQ(dialog->getCurrentImage().GetSize(), wxSize(8, 4));
}

TEST_F(AcquireTest, AScreenshotShowsTheCropOverThePicture) {
  wxImage picture(200, 150);
  // Red and green vary with the position while blue is 200 everywhere, so a different blue value
  // in the preview can only come from the greying.
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) picture.SetRGB(x, y, x, y, 200);
  dialog->setImage(wxBitmap(picture), false);
  // Kept around the centre (100, 75), the crop covers 40 to 160 across and 30 to 120 down. The
  // point (80, 60) sampled below is inside it and (10, 75) is to its left.
  dialog->getCropArea()->setSize(CPointD(120, 90));
  dialog->getPreview()->updateHandles();
  dialog->Show();
  dialog->Raise();
  EXPECT_TRUE(wxtest::saveScreenshot(dialog, "acquire_image_crop"));
  // The preview greys the picture outside the crop.
  const wxSize size = dialog->getPreview()->GetClientSize();
  wxBitmap painted(size.x, size.y, 24);
  {
    // The inner scope ends the memory DC, which releases the bitmap before it is converted to an
    // image.
    wxMemoryDC dc(painted);
    dialog->getPreview()->paint(dc);
  }
  const wxImage shown = painted.ConvertToImage();
  // The sample points are given in picture coordinates, and the preview's matrix maps them to the
  // pixels it paints.
  const CMatrix& matrix = dialog->getPreview()->getMatrix();
  const CPointD inside = matrix.transformPoint(CPointD(80, 60));
  const CPointD outside = matrix.transformPoint(CPointD(10, 75));
  EXPECT_EQ(shown.GetBlue(int(inside.x), int(inside.y)), 200);
  EXPECT_LT(shown.GetBlue(int(outside.x), int(outside.y)), 190);
  dialog->Hide();
}

TEST(RecentImagesTest, RowsAreNumberedNewestFirstWithFittedThumbnails) {
  auto manager = CRecentImagesManager::getInstance();
  manager->clear();
  // The three pictures differ in size and colour, so a wrong order shows up in the checks below.
  manager->add(solid(60, 30, *wxRED));
  manager->add(solid(1000, 1000, *wxGREEN));
  manager->add(solid(50, 50, *wxBLUE));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "recent");
  auto* list = new CRecentImagesList(frame, wxID_ANY, wxDefaultPosition, wxSize(198, 400));
  ASSERT_EQ(list->GetItemCount(), 3);
  // The numbers count from the oldest picture, which is Image 1, so they fall from the top row to
  // the bottom one.
  const char* texts[] = {"Image 3", "Image 2", "Image 1"};
  for (int row = 0; row < 3; ++row) EXPECT_EQ(list->GetItemText(row), texts[row]);
  // Rows run against the storage order: with three pictures, row 0 is index 3 - 1 - 0 = 2, the one
  // added last.
  EXPECT_EQ(CRecentImagesList::imageIndexOfRow(0), 2);
  EXPECT_EQ(manager->getImage(CRecentImagesList::imageIndexOfRow(0)).GetSize(), wxSize(50, 50));

  // The picture is enlarged until one side meets its limit, with the proportions kept. Here the
  // width decides: 124 / 60 x 30 = 62. The square below is shrunk and limited by the height of 92.
  EXPECT_EQ(CRecentImagesManager::thumbnailSize(wxSize(60, 30)), wxSize(124, 62));
  EXPECT_EQ(CRecentImagesManager::thumbnailSize(wxSize(1000, 1000)), wxSize(92, 92));
  // The 60 x 30 picture fills 124 x 62 in the middle of its frame.
  const wxImage thumbnail = manager->getImageList()->GetBitmap(0).ConvertToImage();
  // Half the thumbnail's size, 62 and 31, taken from the middle gives its top left pixel.
  const int left = thumbnail.GetWidth() / 2 - 62, top = thumbnail.GetHeight() / 2 - 31;
  EXPECT_EQ(wxColour(thumbnail.GetRed(left, top), thumbnail.GetGreen(left, top), thumbnail.GetBlue(left, top)),
            *wxRED);
  // The pixel right above must not be full red, which proves that the thumbnail starts exactly
  // here and is not drawn larger.
  EXPECT_NE(thumbnail.GetRed(left, top - 1), 255);
  frame->Show();
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "recent_images"));
  frame->Destroy();
}

TEST(RecentImagesTest, OnlyTheNewestFiftyStay) {
  auto manager = CRecentImagesManager::getInstance();
  manager->clear();
  // The loop runs once more than the limit. Picture i is i + 1 wide, so the width tells which
  // pictures remained.
  for (int i = 0; i <= CRecentImagesManager::MaxImages; ++i) manager->add(solid(i + 1, 1, *wxWHITE));
  EXPECT_EQ(manager->getCount(), CRecentImagesManager::MaxImages);
  // The thumbnails have to be dropped together with the pictures, or their indexes would no longer
  // match.
  EXPECT_EQ(manager->getImageList()->GetImageCount(), CRecentImagesManager::MaxImages);
  // The picture of width 1 was the oldest and is gone, so index 0 now holds width 2 and the last
  // index holds the newest.
  EXPECT_EQ(manager->getImage(0).GetWidth(), 2);
  EXPECT_EQ(manager->getImage(CRecentImagesManager::MaxImages - 1).GetWidth(), CRecentImagesManager::MaxImages + 1);
}

TEST(EnterURLTest, ConfirmedTextComesBackAsTypedAndCancelKeepsTheCallers) {
  CEnterURLDialog prompt(nullptr);
  // The button stays hidden because no help provider is set in this test.
  EXPECT_FALSE(prompt.getHelpButton()->IsShown());
  wxString text = "start";
  // Queued before run, which returns only after the dialog has been ended by this action.
  whenModal<CEnterURLDialog>([](CEnterURLDialog* shown) {
    EXPECT_EQ(shown->getAddressField()->GetValue(), "start");
    shown->getAddressField()->SetValue("  http://127.0.0.1/a b.png  ");
    EXPECT_TRUE(wxtest::saveScreenshot(shown, "enter_url"));
    shown->EndModal(wxID_OK);
  });
  EXPECT_TRUE(prompt.run(text));
  // The blanks at both ends survive: the prompt does not trim what was typed.
  EXPECT_EQ(text, "  http://127.0.0.1/a b.png  ");
  whenModal<CEnterURLDialog>([](CEnterURLDialog* shown) {
    shown->getAddressField()->SetValue("other");
    shown->EndModal(wxID_CANCEL);
  });
  // The field was changed to "other" before the cancel, so this shows that run writes to the
  // caller's text only after a confirmation.
  EXPECT_FALSE(prompt.run(text));
  EXPECT_EQ(text, "  http://127.0.0.1/a b.png  ");
}

// Answers the file question with a path the test chose, and keeps what it was asked.
struct FileAnswer : public veko::CObject, public virtual IDialogProvider {
  // Keeps the question as caption, wildcard and section joined by bars, with "|multiple" added
  // when several files may be chosen. An empty answer returns an empty list, which is how a
  // cancelled choice looks to the dialog.
  wxArrayString selectFiles(wxWindow* parent, const wxString& caption, const wxString& wildcard, const wxString&,
                            bool multiple, int, const wxString& section) override {
    asked.push_back(caption + "|" + wildcard + "|" + section + (multiple ? "|multiple" : ""));
    askedParent = parent;
    wxArrayString paths;
    if (!answer.empty()) paths.push_back(answer);
    return paths;
  }
  wxString answer;
  std::vector<wxString> asked;
  wxWindow* askedParent = nullptr;
};

// Records the requested topics in order instead of opening any help.
struct HelpLog : public veko::CObject, public virtual IHelpProvider {
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  std::vector<wxString> topics;
};

// Adds a scratch folder and a scripted file choice to the acquire fixture, for tests that fetch
// pictures through the source menu.
class AcquireSourcesTest : public AcquireTest {
protected:
  void SetUp() override {
    AcquireTest::SetUp();
    root = fs::temp_directory_path() / ("dlga-sources-" + std::to_string(::getpid()));
    fs::create_directories(root);
    files = veko::makeP<FileAnswer>();
    // Passed as a raw pointer, with the files member holding the reference until TearDown has
    // taken the provider back. The dialog already exists at this point, so it has to look up the
    // provider when the command comes.
    CApp::getInstance()->setDialogProvider(files.get());
  }
  void TearDown() override {
    CApp::getInstance()->setDialogProvider(nullptr);
    // Cleared for tests that never set one too, so that a help log does not reach into the next
    // test, where the help button is expected to be hidden.
    CApp::getInstance()->setHelpProvider(nullptr);
    fs::remove_all(root);
    AcquireTest::TearDown();
  }
  // Like command in the base fixture, but with the event type of a menu entry, as the sources are
  // chosen from a menu.
  void menuCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    dialog->ProcessWindowEvent(event);
  }
  fs::path root;
  veko::P<FileAnswer> files;
};

TEST_F(AcquireSourcesTest, AFileComesThroughTheDialogProviderAndAnUnreadableOneIsReported) {
  ASSERT_TRUE(solid(16, 9, wxColour(9, 8, 7)).SaveFile((root / "p.png").string(), wxBITMAP_TYPE_PNG));
  ASSERT_TRUE(solid(5, 3, wxColour(1, 1, 1)).SaveFile((root / "named.jpg").string(), wxBITMAP_TYPE_PNG))
      << "a PNG named .jpg: the content decides";
  std::ofstream(root / "junk.png") << "no picture at all";
  struct SCase {
    std::string file;
    wxSize expected;
    bool reported;
  };
  // The rows share one dialog, so their order matters: the 5 x 3 picture of the second row must
  // survive the two unreadable files and the cancelled choice. The cancelled one, with the empty
  // name, brings no message.
  const SCase cases[] = {{"p.png", {16, 9}, false},
                         {"named.jpg", {5, 3}, false},
                         {"junk.png", {5, 3}, true},
                         {"missing.png", {5, 3}, true},
                         {"", {5, 3}, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.file);
    // Cleared for each row, so the count below belongs to this row alone.
    log->messages.clear();
    files->answer = c.file.empty() ? wxString() : wxString((root / c.file).string());
    menuCommand(CAcquireImageDialog::FromFileId);
    EXPECT_EQ(dialog->getCurrentImage().GetSize(), c.expected);
    EXPECT_FALSE(dialog->isFromRecent());
    ASSERT_EQ(log->messages.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(log->messages[0], "Error: The image could not be read.");
    }
  }
  ASSERT_EQ(files->asked.size(), std::size(cases));
  // No "|multiple" at the end: the dialog asks for a single file. The provider was asked once per
  // row, the cancelled one included.
  EXPECT_EQ(files->asked[0], "Open image|" + CAcquireImageDialog::imageFileFilter() + "|graphics");
  EXPECT_EQ(files->askedParent, dialog);
}

// The toolkit's file chooser on the display, once it is mapped.
GtkWidget* shownFileChooser() {
  // Null while no chooser is shown, which tells whenFileChooser to try again.
  return wxtest::findShown([](GtkWidget* widget) { return GTK_IS_FILE_CHOOSER_DIALOG(widget); });
}

// Runs the action on the file chooser once it is shown, from inside the
// chooser's own loop.
void whenFileChooser(std::function<void(GtkWidget*)> action) {
  wxTheApp->CallAfter([action] {
    // Works like whenModal but looks for a GTK widget, since the action reads the folder and the
    // pixels from the chooser itself.
    if (GtkWidget* chooser = shownFileChooser()) return action(chooser);
    whenFileChooser(action);
  });
}

// Without a dialog provider the toolkit's own file chooser opens, in the
// folder of the calling editor's last image.
TEST_F(AcquireTest, TheFileChooserStartsInTheCallingEditorsImageFolder) {
  const fs::path folder = fs::temp_directory_path() / ("dlga-images-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "editor");
  auto* editor = new CEditor(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200), nullptr, 0);
  // The folder is remembered by the editor, so it must be set before the chooser is opened for a
  // dialog that was given this editor.
  editor->setLastFolder(0, wxFileName::DirName(folder.string()));
  frame->Show();
  auto* called = new CAcquireImageDialog(editor, frame);
  called->Show();
  ASSERT_TRUE(wxtest::pumpUntil([&] { return called->IsShownOnScreen(); }));
  // The same steps run for a dialog with an editor and for the fixture's dialog without one. The
  // second pass shows that the editor's folder is not used for everyone.
  for (CAcquireImageDialog* shown : {called, dialog}) {
    SCOPED_TRACE(shown == called ? "called from the editor" : "without an editor");
    std::string opened;
    bool asked = false;
    // Capturing locals by reference works because the menu event below returns only after the
    // chooser has closed.
    whenFileChooser([&](GtkWidget* chooser) {
      asked = true;
      // The chooser tells its folder once it has loaded it.
      const auto folderOf = [chooser] {
        // GTK returns null as long as it has no folder, and otherwise a string that the caller has
        // to release with g_free.
        gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
        std::string path = current ? current : "";
        g_free(current);
        return path;
      };
      wxtest::pumpUntil([&] { return !folderOf().empty(); }, std::chrono::seconds(20));
      opened = folderOf();
      if (shown == called) {
        GdkWindow* window = gtk_widget_get_window(chooser);
        const int w = gdk_window_get_width(window), h = gdk_window_get_height(window);
        if (GdkPixbuf* picture = gdk_pixbuf_get_from_window(window, 0, 0, w, h)) {
          wxImage image(w, h, false);
          // Rows may be padded, so a row is found through the stride and not through width times
          // channels. With 3 pixels of 3 channels and a stride of 12, row 1 starts at byte 12 and
          // not at 9.
          const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              const guchar* p = gdk_pixbuf_get_pixels(picture) + size_t(y) * size_t(stride) + size_t(x * channels);
              // The first three bytes are red, green and blue. An alpha channel, if there is one,
              // is skipped by stepping with the channel count.
              image.SetRGB(x, y, p[0], p[1], p[2]);
            }
          g_object_unref(picture);
          EXPECT_TRUE(wxtest::saveScreenshot(image, "acquire-file-chooser-editor-folder"));
        }
      }
      // Closing the chooser ends its loop without a choice and lets ProcessWindowEvent below
      // return.
      wxtest::closePopup(chooser);
    });
    wxCommandEvent event(wxEVT_MENU, CAcquireImageDialog::FromFileId);
    shown->ProcessWindowEvent(event);
    ASSERT_TRUE(asked) << "no file chooser came";
    if (shown == called) {
      EXPECT_EQ(fs::path(opened), folder);
    } else {
      EXPECT_NE(fs::path(opened), folder);
    }
    EXPECT_FALSE(shown->hasImage()) << "a cancelled chooser brings no picture";
  }
  called->Destroy();
  frame->Destroy();
  settle();
  fs::remove_all(folder);
}

TEST_F(AcquireSourcesTest, TheClipboardIsOfferedOnlyWithAPictureAndGivesIt) {
  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard takes over the data object, so it is not deleted here. Closing it afterwards
  // lets the dialog open it in its turn.
  wxTheClipboard->SetData(new wxTextDataObject("just text"));
  wxTheClipboard->Close();
  {
    // The menu is built anew for each check because its entries depend on what the clipboard holds
    // at that moment.
    std::unique_ptr<wxMenu> menu(dialog->createSourceMenu());
    EXPECT_EQ(menu->FindItem(CAcquireImageDialog::FromClipboardId), nullptr);
  }
  // Without a picture on it, the command leaves the dialog as it is.
  menuCommand(CAcquireImageDialog::FromClipboardId);
  EXPECT_FALSE(dialog->hasImage());

  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(solid(21, 13, wxColour(0, 200, 0))));
  wxTheClipboard->Close();
  {
    std::unique_ptr<wxMenu> menu(dialog->createSourceMenu());
    ASSERT_NE(menu->FindItem(CAcquireImageDialog::FromClipboardId), nullptr);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), CAcquireImageDialog::FromClipboardId) << "the first entry";
  }
  menuCommand(CAcquireImageDialog::FromClipboardId);
  ASSERT_TRUE(dialog->hasImage());
  EXPECT_EQ(dialog->getCurrentImage().GetSize(), wxSize(21, 13));
  // The pixel (10, 6) is the middle of 21 x 13, and its green value shows that the content arrived
  // and not just the size.
  EXPECT_EQ(dialog->getCurrentImage().ConvertToImage().GetGreen(10, 6), 200);
  EXPECT_TRUE(log->messages.empty());
  ASSERT_TRUE(wxTheClipboard->Open());
  // Emptied so that the picture does not add a clipboard entry to menus built by later tests.
  wxTheClipboard->Clear();
  wxTheClipboard->Close();
}

TEST_F(AcquireSourcesTest, HelpShowsOnlyWithAProviderAndF1AsksForEachDialogsTopic) {
  EXPECT_FALSE(dialog->getHelpButton()->IsShown());
  auto help = veko::makeP<HelpLog>();
  CApp::getInstance()->setHelpProvider(help.get());
  // The fixture's dialog was built before the provider was set, so the visible button is checked
  // on a new one.
  auto* helped = new CAcquireImageDialog(nullptr, nullptr);
  EXPECT_TRUE(helped->getHelpButton()->IsShown());
  dialogtest::click(helped->getHelpButton());
  ASSERT_EQ(help->topics.size(), 1u);
  EXPECT_EQ(help->topics[0], "graphics_acquire_image");

  // F1 on a shown dialog, focus on one of its buttons, as a person presses it.
  const auto pressF1 = [&](wxDialog* shown, wxWindow* focus) {
    shown->Show();
    shown->Raise();
    // An assertion that fails here leaves only this lambda; the checks after the call still run.
    ASSERT_TRUE(dialogtest::pumpUntil([&] { return shown->IsShownOnScreen(); }));
    focus->SetFocus();
    // The simulated key goes to whatever window has the focus, so the focus must have arrived
    // before F1 is sent.
    ASSERT_TRUE(dialogtest::pumpUntil([&] { return wxWindow::FindFocus() == focus; }));
    const size_t before = help->topics.size();
    wxUIActionSimulator keys;
    keys.Char(WXK_F1);
    // The key travels through the display and arrives later, hence the pumping. Waiting for
    // exactly one more topic also catches a key that is handled twice.
    EXPECT_TRUE(dialogtest::pumpUntil([&] { return help->topics.size() == before + 1; }));
    shown->Hide();
  };
  pressF1(helped, helped->getReadyButton());
  EXPECT_EQ(help->topics.back(), "graphics_acquire_image");
  helped->Destroy();
  auto* prompt = new CEnterURLDialog(nullptr);
  EXPECT_TRUE(prompt->getHelpButton()->IsShown());
  pressF1(prompt, prompt->getAddressField());
  EXPECT_EQ(help->topics.back(), "graphics_enter_url");
  prompt->Destroy();
}

TEST_F(AcquireSourcesTest, AModalRunGivesTheCutWhenConfirmedAndNothingWhenCancelled) {
  ASSERT_TRUE(solid(40, 30, wxColour(200, 10, 10)).SaveFile((root / "p.png").string(), wxBITMAP_TYPE_PNG));
  files->answer = (root / "p.png").string();
  // Confirming has to come first, because the cancelled run is expected to open with the picture
  // that the first run loaded.
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    CRecentImagesManager::getInstance()->clear();
    const wxBitmap* chosen = nullptr;
    bool readyBefore = true;
    // The steps in the list act on the dialog while run blocks: load the picture, shrink the crop,
    // then press a button.
    const dialogtest::SModalRun run = dialogtest::runModal(
        [&] {
          chosen = dialog->run();
          return 0;
        },
        dialog,
        {[&] {
           dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
           readyBefore = dialog->getReadyButton()->IsEnabled();
           menuCommand(CAcquireImageDialog::FromFileId);
         },
         [&] { dialog->getCropArea()->setSize(CPointD(20, 15)); },
         [&] { dialogtest::click(confirm ? dialog->getReadyButton() : dialog->getCancelButton()); }});
    // Shows that the click closed the dialog, and not the time limit of the helper.
    EXPECT_FALSE(run.endedByWatchdog);
    // The second run starts with the first run's picture.
    EXPECT_EQ(readyBefore, !confirm);
    if (confirm) {
      ASSERT_NE(chosen, nullptr);
      EXPECT_EQ(chosen->GetSize(), wxSize(20, 15));
      EXPECT_EQ(CRecentImagesManager::getInstance()->getCount(), 1);
    } else {
      // Although a picture was loaded and cropped, cancelling returns null and adds nothing to the
      // recent images.
      EXPECT_EQ(chosen, nullptr);
      EXPECT_EQ(CRecentImagesManager::getInstance()->getCount(), 0);
    }
  }
}

// Serves a scratch folder over local HTTP, so that downloads run through the dialog's real path
// without an outside network.
class AcquireDownloadTest : public AcquireTest {
protected:
  void SetUp() override {
    AcquireTest::SetUp();
    root = fs::temp_directory_path() / ("dlga-acquire-" + std::to_string(::getpid()));
    fs::create_directories(root);
    ASSERT_TRUE(solid(24, 12, wxColour(1, 2, 3)).SaveFile((root / "p.png").string(), wxBITMAP_TYPE_PNG));
    std::ofstream(root / "junk.png") << "no picture at all";
    // Started once its files are written. The optional delays construction until the folder is
    // known and lets TearDown stop the server before the folder is removed.
    server.emplace(root);
  }
  void TearDown() override {
    server.reset();
    fs::remove_all(root);
    AcquireTest::TearDown();
  }
  void fromInternet(const std::string& address) {
    // The address is captured by value, as the action runs later from inside the prompt's loop. It
    // must be queued before the event that opens the prompt.
    whenModal<CEnterURLDialog>([address](CEnterURLDialog* shown) {
      shown->getAddressField()->SetValue(address);
      shown->EndModal(wxID_OK);
    });
    wxCommandEvent event(wxEVT_MENU, CAcquireImageDialog::FromInternetId);
    dialog->ProcessWindowEvent(event);
  }
  fs::path root;
  std::optional<downloadtest::LocalHttpServer> server;
};

TEST_F(AcquireDownloadTest, AWebPictureBecomesTheImageAndFailuresShowOneMessage) {
  fromInternet(server->url("/p.png"));
  EXPECT_EQ(dialog->getCurrentImage().GetSize(), wxSize(24, 12));
  EXPECT_TRUE(log->messages.empty());
  EXPECT_TRUE(dialog->IsEnabled());
  // A different kind of bad answer for each path, and the same single message for all four. The 24
  // x 12 picture loaded before stays, and the dialog is enabled again for another try.
  for (const char* path : {"/missing", "/empty", "/text", "/junk.png"}) {
    log->messages.clear();
    fromInternet(server->url(path));
    ASSERT_EQ(log->messages.size(), 1u) << path;
    EXPECT_EQ(log->messages[0], "Error: Image could not be loaded from the given location.");
    EXPECT_EQ(dialog->getCurrentImage().GetSize(), wxSize(24, 12));
    EXPECT_TRUE(dialog->IsEnabled());
  }
}

// A picture that arrives but cannot be taken over is a failed download too:
// one message, and the dialog comes back for the next try.
TEST_F(AcquireDownloadTest, AFailureWhileSettingThePictureReportsAndEnablesTheDialog) {
  bool failing = true;
  // The subscriber throws while the new picture is being set, after the download itself has
  // succeeded, so the dialog has to handle the exception on that later step as well.
  dialog->getPreview()->getDocumentChangedHub()->subscribe([&](CEditorNotifyEvent&) {
    if (failing) throw std::runtime_error("no room for the picture");
  });
  fromInternet(server->url("/p.png"));
  ASSERT_EQ(log->messages.size(), 1u);
  EXPECT_EQ(log->messages[0], "Error: Image could not be loaded from the given location.");
  EXPECT_TRUE(dialog->IsEnabled());
  // The subscriber stays in place and merely stops throwing, so the second download takes the same
  // path to the end.
  failing = false;
  log->messages.clear();
  fromInternet(server->url("/p.png"));
  EXPECT_TRUE(log->messages.empty());
  EXPECT_EQ(dialog->getCurrentImage().GetSize(), wxSize(24, 12));
  EXPECT_TRUE(dialog->IsEnabled());
}

} // namespace

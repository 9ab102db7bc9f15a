/*
 * Checks the drive selection dialog against fake drives held in memory. The modal call blocks
 * until the dialog closes, so each test first queues a step with CallAfter; the step then runs
 * from the dialog's own event loop, where it may set the combo box and clicks a button. The
 * application is started once for the suite, while the parent frame and the fake drive access are
 * new for each test.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include "WidgetTestSupport.h"
#include "ced/wizard/widgets/CSelectDriveDialog.h"
#include "support/WxScreenshot.h"
#include "veko/base/CObject.h"

namespace {

using widgettest::pixel;

// Path and id are the same string and the display name contains it, so a test can tell from the
// path which drive it got.
class CFakeDrive : public veko::CObject, public virtual ced::IDrive {
public:
  explicit CFakeDrive(const wxString& path) : path(path) {}
  veko::P<ced::IDisc> openDisc() override { return nullptr; }
  wxString getPath() override { return path; }
  wxString getId() override { return path; }
  wxString getDisplayName() override { return "Drive " + path + " [Test writer]"; }
  wxString path;
};

class CFakeAccess : public veko::CObject, public virtual ced::IDiscAccess {
public:
  int getDriveCount() override {
    ++countQuestions;
    return int(drives.size());
  }
  // at() throws for an index outside the list, and -1 becomes a huge size_t, so a lookup without a
  // chosen drive cannot pass unnoticed.
  veko::P<ced::IDrive> getDrive(int index) override { return drives.at(size_t(index)); }
  veko::P<ced::IDrive> findDrive(const wxString&) override { return nullptr; }
  void closeDiscs() override {}
  std::vector<veko::P<CFakeDrive>> drives;
  int countQuestions = 0;
};

class DriveDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() { widgettest::startApplication("ced-drive-dialog"); }
  void SetUp() override { parent = new wxFrame(nullptr, wxID_ANY, "host"); }
  // Destroy is used instead of delete because wxWidgets puts off deleting a frame until its
  // pending events are handled.
  void TearDown() override { parent->Destroy(); }

  // Runs the step inside the dialog's modal loop, once it shows.
  static void whenShown(wxDialog* dialog, std::function<void()> step) {
    // While the dialog is not modal yet, the step is queued again for a later pass. The dialog is
    // held as a raw pointer and has to live until the step has run.
    wxTheApp->CallAfter([dialog, step] {
      if (!dialog->IsModal()) {
        whenShown(dialog, step);
        return;
      }
      step();
    });
  }
  // A click on the dialog's standard button of that id.
  static void click(wxDialog* dialog, int id) {
    auto* button = wxDynamicCast(dialog->FindWindow(id), wxButton);
    // A failed ASSERT leaves only this helper, not the calling test, but it keeps a null button
    // from being used below.
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    // The event is handled at once, so the button's handler has finished when click returns.
    button->ProcessWindowEvent(event);
  }

  wxFrame* parent = nullptr;
  veko::P<CFakeAccess> access = veko::makeP<CFakeAccess>();
};

TEST_F(DriveDialog, ListsTheDrivesInOrderAndGivesTheChosenIndex) {
  for (const char* path : {"/dev/sr0", "/dev/sr1", "/dev/sr2"}) access->drives.push_back(veko::makeP<CFakeDrive>(path));
  ced::CSelectDriveDialog dialog(access.get(), parent);
  wxComboBox* combo = dialog.getDrivesComboBox();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 3u);
  EXPECT_EQ(combo->GetString(1), "Drive /dev/sr1 [Test writer]");
  EXPECT_EQ(combo->GetSelection(), 0);
  ASSERT_NE(dialog.getDiscImageButton(), nullptr);
  // The skin's disc picture is the button's label.
  const wxImage label = dialog.getDiscImageButton()->GetBitmapLabel().ConvertToImage();
  ASSERT_TRUE(label.IsOk());
  EXPECT_EQ(pixel(label, 8, 8), wxColour(200, 40, 160));

  // 7 is neither a listed index nor -1, so a value the dialog failed to set would be noticed.
  int index = 7;
  whenShown(&dialog, [&] {
    combo->SetSelection(2);
    EXPECT_TRUE(wxtest::saveScreenshot(&dialog, "drive-dialog"));
    click(&dialog, wxID_OK);
  });
  EXPECT_TRUE(dialog.selectDrive(index));
  EXPECT_EQ(index, 2);
}

TEST_F(DriveDialog, WithoutDrivesOkGivesTrueAndNoIndexAndNoDrive) {
  {
    // The block destroys this dialog before the second part, whose search by type would otherwise
    // find it as well.
    ced::CSelectDriveDialog dialog(access.get(), parent);
    // The constructor alone has asked for the count, and only once.
    EXPECT_EQ(access->countQuestions, 1);
    EXPECT_EQ(dialog.getDrivesComboBox()->GetCount(), 0u);
    int index = 7;
    whenShown(&dialog, [&] {
      EXPECT_TRUE(wxtest::saveScreenshot(&dialog, "drive-dialog-empty"));
      click(&dialog, wxID_OK);
    });
    EXPECT_TRUE(dialog.selectDrive(index));
    EXPECT_EQ(index, -1);
  }
  // The confirmed empty choice is no drive at all.
  bool confirmed = false;
  // askForDrive creates its dialog itself, so the step looks for it by type among the open
  // windows. The search is not repeated, so the dialog has to exist when the event loop first runs
  // this.
  wxTheApp->CallAfter([] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<ced::CSelectDriveDialog*>(window)) whenShown(dialog, [dialog] { click(dialog, wxID_OK); });
  });
  EXPECT_EQ(ced::CSelectDriveDialog::askForDrive(access.get(), parent, confirmed).get(), nullptr);
  EXPECT_TRUE(confirmed);
}

TEST_F(DriveDialog, CancelGivesFalseAndNoIndex) {
  access->drives.push_back(veko::makeP<CFakeDrive>("/dev/sr0"));
  ced::CSelectDriveDialog dialog(access.get(), parent);
  int index = 7;
  whenShown(&dialog, [&] { click(&dialog, wxID_CANCEL); });
  EXPECT_FALSE(dialog.selectDrive(index));
  // Cancel does not leave the caller's 7 in place but overwrites it with -1.
  EXPECT_EQ(index, -1);
}

TEST_F(DriveDialog, ConfirmedChoiceGivesThatDrive) {
  for (const char* path : {"/dev/sr0", "/dev/sr1"}) access->drives.push_back(veko::makeP<CFakeDrive>(path));
  bool confirmed = false;
  wxTheApp->CallAfter([] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<ced::CSelectDriveDialog*>(window))
        whenShown(dialog, [dialog] {
          // Index 1 differs from the preselected 0, so getting "/dev/sr1" proves that the choice
          // was used.
          dialog->getDrivesComboBox()->SetSelection(1);
          click(dialog, wxID_OK);
        });
  });
  const veko::P<ced::IDrive> drive = ced::CSelectDriveDialog::askForDrive(access.get(), parent, confirmed);
  EXPECT_TRUE(confirmed);
  ASSERT_NE(drive.get(), nullptr);
  EXPECT_EQ(drive->getPath(), "/dev/sr1");
}

} // namespace

/*
 * Drives the mosaic settings dialog as a user would and checks what it hands back and when it
 * redraws its preview. A test first registers a callback with whenModal and then calls run(),
 * which blocks until the callback, or a timer it has started, closes the dialog. Results are
 * therefore collected in locals of the test and mostly checked after run() has returned. Clicks
 * and slider moves are sent as events straight to the controls.
 */
#include <chrono>
#include <functional>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "ced/mosaic/CMosaikGenerator.h"
#include "ced/mosaic/CMosaikSettingsDialog.h"
#include "ced/wizard/core/IWizard.h"
#include "mosaic/MosaicTestSupport.h"
#include "printpage/PrintPageSupport.h"
#include "support/WxScreenshot.h"

namespace {

using ced::CMosaikSettingsDialog;
using mosaic_test::colouredPictures;
using mosaic_test::pointers;
using mosaic_test::samePixels;

// Stands in for the wizard: it keeps the help topics asked for and answers a file selection with
// no files.
class RecordingWizard : public ced::IWizard {
public:
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  wxArrayString selectFiles(wxWindow*, const wxString&, const wxString&, const wxString&, bool) override { return {}; }
  std::vector<wxString> topics;
};

// Checks the condition from the running modal loop until it holds or the
// deadline passes, then goes on with the outcome. The caller's timer polls,
// so the loop's other timers keep running in between.
void whenTrue(wxTimer& poll, std::function<bool()> condition, std::function<void(bool)> next,
              std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition, the continuation and the deadline are copied, because this function returns
  // before the first tick. The timer is held by reference and must outlive the wait.
  poll.Bind(wxEVT_TIMER, [&poll, condition, next, deadline](wxTimerEvent&) {
    // The condition is tested before the deadline, so one that comes true on the last tick still
    // counts as held.
    const bool held = condition();
    if (!held && std::chrono::steady_clock::now() < deadline) return;
    // Stopped before going on, so the continuation runs once even if it closes the dialog or takes
    // long.
    poll.Stop();
    next(held);
  });
  poll.Start(10);
}

// The event is processed before this returns, so callers can read its effect on the next line. A
// missing button fails the test but only leaves this function.
void click(wxWindow* dialog, const char* name) {
  auto* button = wxDynamicCast(dialog->FindWindow(name), wxButton);
  ASSERT_NE(button, nullptr) << name;
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// Sets the position and also sends the event a user's move would cause, since the dialog's delayed
// redraw hangs on that event.
void moveSlider(wxSlider* slider, int value) {
  slider->SetValue(value);
  wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
  event.SetEventObject(slider);
  event.SetInt(value);
  slider->GetEventHandler()->ProcessEvent(event);
}

wxImage previewImage(CMosaikSettingsDialog* dialog) { return dialog->getPreview()->GetBitmap().ConvertToImage(); }

class MosaicSettings : public ::testing::Test {
protected:
  static void SetUpTestSuite() { wxXmlResource::Get()->InitAllHandlers(); }
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(600, 500));
    frame->Show();
    pictures = colouredPictures(4);
    dialog = new CMosaikSettingsDialog(&wizard, frame);
  }
  void TearDown() override {
    // The dialog is a child of the frame, so it goes before its parent.
    if (dialog) dialog->Destroy();
    frame->Destroy();
  }

  RecordingWizard wizard;
  wxFrame* frame = nullptr;
  std::vector<wxBitmap> pictures;
  CMosaikSettingsDialog* dialog = nullptr;
};

TEST_F(MosaicSettings, OkGivesTheChosenBrightnessAndTheRandomizedSeed) {
  uint8_t brightness = 40;
  uint32_t seed = 4;
  uint32_t randomized = 0;
  bool previewMatches = false;
  printpage_test::whenModal<CMosaikSettingsDialog>([&](CMosaikSettingsDialog* shown) {
    // The preview is the mosaic at the control's width with the given values.
    ced::CMosaikGenerator expected(shown->getPreview()->GetSize().GetWidth(), 40);
    // The seed and brightness are those passed to run() below, so equal pixels show that the
    // dialog starts from the caller's values.
    expected.setSeed(4);
    previewMatches = samePixels(previewImage(shown), expected.generate(pointers(pictures)).ConvertToImage());
    wxtest::saveScreenshot(shown, "mosaic-settings-dialog");
    const int before = shown->getPreviewRenderCount();
    click(shown, "RandomizeButton");
    EXPECT_EQ(shown->getPreviewRenderCount(), before + 1) << "randomize renders at once";
    randomized = shown->getSeed();
    // The test sends no slider event here, so 120 can only be returned if the dialog reads the
    // slider itself when OK is pressed.
    shown->getBrightnessSlider()->SetValue(120);
    click(shown, "OkButton");
  });
  ASSERT_TRUE(dialog->run(pointers(pictures), brightness, seed));
  EXPECT_TRUE(previewMatches);
  EXPECT_EQ(brightness, 120);
  EXPECT_EQ(seed, randomized);
  EXPECT_NE(seed, 4u);
  EXPECT_EQ(dialog->getPreview()->GetSize().GetWidth(), wxSize(200, 200).GetWidth());
}

// Both values are changed in the dialog first, so an early write to the caller's variables would
// show up here.
TEST_F(MosaicSettings, CancelLeavesBrightnessAndSeedAlone) {
  uint8_t brightness = 40;
  uint32_t seed = 4;
  printpage_test::whenModal<CMosaikSettingsDialog>([&](CMosaikSettingsDialog* shown) {
    click(shown, "RandomizeButton");
    shown->getBrightnessSlider()->SetValue(200);
    shown->EndModal(wxID_CANCEL);
  });
  EXPECT_FALSE(dialog->run(pointers(pictures), brightness, seed));
  EXPECT_EQ(brightness, 40);
  EXPECT_EQ(seed, 4u);
}

TEST_F(MosaicSettings, SliderMovesWithinAPauseRedrawOnceAfterIt) {
  uint8_t brightness = 40;
  uint32_t seed = 4;
  // The starting values of these locals are ones the checks reject. If the callback never ran, -1
  // renders or a pending redraw would fail the test.
  int rendersDuringMoves = -1;
  bool redrawn = false;
  bool pendingAfterRedraw = true;
  int rendersAfterRedraw = 0;
  int before = 0;
  // Declared outside the callback because the timer must keep running after the callback has
  // returned.
  wxTimer poll;
  printpage_test::whenModal<CMosaikSettingsDialog>([&](CMosaikSettingsDialog* shown) {
    before = shown->getPreviewRenderCount();
    for (int value : {50, 60, 70}) moveSlider(shown->getBrightnessSlider(), value);
    rendersDuringMoves = shown->getPreviewRenderCount() - before;
    EXPECT_TRUE(shown->isPreviewPending());
    // The locals are captured by reference, which holds because run() does not return before
    // EndModal. The dialog pointer is copied, as it is a parameter of a callback that will be gone
    // by then.
    whenTrue(poll, [&, shown] { return shown->getPreviewRenderCount() > before; },
             [&, shown](bool happened) {
               redrawn = happened;
               pendingAfterRedraw = shown->isPreviewPending();
               rendersAfterRedraw = shown->getPreviewRenderCount() - before;
               shown->EndModal(wxID_OK);
             });
  });
  ASSERT_TRUE(dialog->run(pointers(pictures), brightness, seed));
  EXPECT_EQ(rendersDuringMoves, 0);
  EXPECT_TRUE(redrawn);
  EXPECT_EQ(rendersAfterRedraw, 1);
  EXPECT_FALSE(pendingAfterRedraw) << "the timer stops once it has redrawn";
  // The three moves share one redraw, and the last of them gives the result.
  EXPECT_EQ(brightness, 70);
}

TEST_F(MosaicSettings, HelpAsksTheWizardForTheMosaicTopic) {
  click(dialog, "HelpButton");
  ASSERT_EQ(wizard.topics.size(), 1u);
  EXPECT_EQ(wizard.topics[0], "ced_mosaik_settings");
}

} // namespace

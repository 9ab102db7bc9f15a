#include <filesystem>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "support/ManagedDisplay.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "dialogtools/DialogTestTools.h"

namespace {

// The pictures read the screen back: a display of the program's own, where
// no other test's window lies over the frame.
const auto* display = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(640, 480));
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

wxColour at(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A frame split into a red left and a blue right half, each its own window.
struct TwoColourFrame {
  TwoColourFrame() {
    frame = new wxFrame(nullptr, wxID_ANY, "shot", wxPoint(40, 40), wxSize(200, 100));
    left = new wxPanel(frame);
    left->SetBackgroundColour(wxColour(200, 0, 0));
    right = new wxPanel(frame);
    right->SetBackgroundColour(wxColour(0, 0, 200));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 1, wxEXPAND);
    row->Add(right, 1, wxEXPAND);
    frame->SetSizer(row);
    frame->Show();
    frame->Layout();
  }
  ~TwoColourFrame() { frame->Destroy(); }
  wxFrame* frame;
  wxPanel* left;
  wxPanel* right;
};

TEST(Screenshot, ReadsBackWhatTheDisplayShowsOfTheWindowAndNotOfItsParent) {
  TwoColourFrame shown;
  // Shown is not yet painted: the display has the colours once the frame is drawn.
  wxImage whole;
  ASSERT_TRUE(dialogtest::pumpUntil([&] {
    if (!shown.frame->IsShownOnScreen()) return false;
    whole = wxtest::screenImage(shown.frame);
    // The window manager may still be giving the frame its size.
    return whole.IsOk() && whole.GetSize() == shown.frame->GetClientSize() && whole.GetWidth() > 20 &&
           whole.GetHeight() > 50 && at(whole, 10, 50) == wxColour(200, 0, 0) &&
           at(whole, whole.GetWidth() - 10, 50) == wxColour(0, 0, 200);
  }, 60000));
  EXPECT_EQ(whole.GetSize(), shown.frame->GetClientSize());
  EXPECT_EQ(at(whole, 10, 50), wxColour(200, 0, 0));
  EXPECT_EQ(at(whole, whole.GetWidth() - 10, 50), wxColour(0, 0, 200));
  // A child gives its own area only, whether or not it has a window of its own.
  const wxImage right = wxtest::screenImage(shown.right);
  ASSERT_TRUE(right.IsOk());
  EXPECT_EQ(right.GetSize(), shown.right->GetSize());
  EXPECT_EQ(at(right, 2, 2), wxColour(0, 0, 200));
  EXPECT_EQ(at(right, right.GetWidth() - 2, right.GetHeight() - 2), wxColour(0, 0, 200));
}

TEST(Screenshot, SavesAPngNamedAfterTheShotInTheFolder) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wxtest-shots" / "nested";
  std::filesystem::remove_all(folder.parent_path());
  {
    wxtest::ScopedEnv env("BRINDLEX_SCREENSHOTS", folder.c_str());
    wxImage image(8, 4);
    image.SetRGB(wxRect(0, 0, 8, 4), 1, 2, 3);
    ASSERT_TRUE(wxtest::saveScreenshot(image, "small"));
    wxImage back;
    ASSERT_TRUE(back.LoadFile((folder / "small.png").string(), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(back.GetSize(), wxSize(8, 4));
    EXPECT_EQ(at(back, 7, 3), wxColour(1, 2, 3));
    EXPECT_FALSE(wxtest::saveScreenshot(wxImage(), "none"));
    wxWindow* hidden = new wxFrame(nullptr, wxID_ANY, "hidden");
    EXPECT_FALSE(wxtest::saveScreenshot(hidden, "hidden")) << "a window never shown has nothing to read";
    hidden->Destroy();
  }
  {
    wxtest::ScopedEnv env("BRINDLEX_SCREENSHOTS", "");
    EXPECT_FALSE(wxtest::saveScreenshot(wxImage(2, 2), "unset"));
  }
  std::filesystem::remove_all(folder.parent_path());
}

} // namespace

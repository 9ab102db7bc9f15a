/*
 * Paints custom windows and compares the pixels, first in a bitmap of an asked size and then on
 * the screen through the event loop. A subclass fills its two halves with different colours and
 * records how often and at what size it was asked to draw. The global environment brings up the
 * GUI before a test makes a frame. Each test creates its own frame and destroys it at the end, and
 * the child window goes with it.
 */
#include <chrono>

#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/frame.h>

#include "ced/window/CCustomWindow.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Left half blue, right half yellow, so a shifted or scaled copy shows.
class CStripes : public ced::CCustomWindow {
public:
  using CCustomWindow::CCustomWindow;
  void drawContents(wxDC& dc) override {
    ++draws;
    const wxSize size = dc.GetSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
    dc.DrawRectangle(0, 0, size.x / 2, size.y);
    dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
    // The yellow part takes the rest of the width, so an odd width leaves no bare column: 81 gives
    // 40 blue and 41 yellow.
    dc.DrawRectangle(size.x / 2, 0, size.x - size.x / 2, size.y);
    lastSize = size;
  }
  int draws = 0;
  wxSize lastSize;
};

bool near(const wxImage& image, int x, int y, int r, int g, int b) {
  // Both bounds are strict: for an expected 255 a channel of 216 passes and 215 does not.
  auto close = [](int a, int c) { return a > c - 40 && a < c + 40; };
  return close(image.GetRed(x, y), r) && close(image.GetGreen(x, y), g) && close(image.GetBlue(x, y), b);
}

TEST(CustomWindow, RendersItsContentsIntoABitmapOfTheAskedSize) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "stripes");
  auto* window = new CStripes(frame, wxID_ANY, wxDefaultPosition, wxSize(80, 40));
  const wxImage image = window->renderContents(wxSize(80, 40)).ConvertToImage();
  ASSERT_EQ(image.GetSize(), wxSize(80, 40));
  EXPECT_EQ(window->lastSize, wxSize(80, 40));
  EXPECT_TRUE(near(image, 10, 20, 0, 0, 255));
  EXPECT_TRUE(near(image, 70, 20, 255, 255, 0));
  // A collapsed window still gets a drawable bitmap.
  EXPECT_TRUE(window->renderContents(wxSize(0, 0)).IsOk());
  frame->Destroy();
}

TEST(CustomWindow, TheBaseDrawsNothingAndLeavesTheBackgroundToThePaint) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "plain");
  auto* window = new ced::CCustomWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(20, 20));
  // The system erasing first would flash the background before every copy.
  EXPECT_EQ(window->GetBackgroundStyle(), wxBG_STYLE_PAINT);
  EXPECT_TRUE(window->renderContents(wxSize(20, 20)).IsOk());
  frame->Destroy();
}

TEST(CustomWindow, APaintShowsTheDrawnContentsOnTheScreen) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "custom window", wxDefaultPosition, wxSize(240, 160));
  auto* window = new CStripes(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
  frame->Show();
  window->Refresh();
  // A window that is never painted fails at the assertion after 30 seconds instead of hanging the
  // run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (window->draws == 0 && std::chrono::steady_clock::now() < deadline) wxTheApp->Yield(true);
  ASSERT_GT(window->draws, 0) << "the window was never painted";
  EXPECT_EQ(window->lastSize, window->GetClientSize());
  const wxImage shown = wxtest::screenImage(window);
  ASSERT_TRUE(shown.IsOk());
  // The sample points follow the real client size, because a frame stretches its only child to
  // fill it.
  const wxSize size = window->GetClientSize();
  EXPECT_TRUE(near(shown, size.x / 4, size.y / 2, 0, 0, 255));
  EXPECT_TRUE(near(shown, size.x * 3 / 4, size.y / 2, 255, 255, 0));
  EXPECT_TRUE(wxtest::saveScreenshot(shown, "ced_custom_window"));
  frame->Destroy();
}

} // namespace

/*
 * Tests the rich text control in two ways. The first copies a styled buffer into the control and
 * out again and compares text and styles, with no window shown. The second shows the control, runs
 * the event loop until its paint counter has moved on, and counts the halo's pixels in a picture
 * taken from the screen.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/richtext/richtextbuffer.h>

#include "graphics/components/controls/CRichTextCtrl.h"
#include "support/WxScreenshot.h"

namespace {

using graphics::components::CRichTextCtrl;

// Runs the window loop until done() or a deadline.
template <class F>
bool waitFor(F done) {
  // The steady clock is not moved by changes of the system time. The 30 seconds are only an upper
  // limit, as the loop ends as soon as done() holds.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Lets waiting show and paint events through, without which done() might never change.
    wxTheApp->Yield(true);
  }
  return true;
}

// Styles the first paragraph only, so a style that spread to its neighbour while copying would
// show.
void writeStyled(wxRichTextBuffer& buffer) {
  wxRichTextAttr bold;
  bold.SetFontWeight(wxFONTWEIGHT_BOLD);
  bold.SetTextColour(wxColour(200, 0, 0));
  buffer.AddParagraph("Bold words", &bold);
  buffer.AddParagraph("plain line");
}

TEST(RichTextCtrl, BuffersAreCopiedInAndOutWithTheirStyles) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "rich text");
  auto* ctrl = new CRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, 100));
  wxRichTextBuffer source;
  writeStyled(source);
  ctrl->copyFromBuffer(source);
  EXPECT_EQ(ctrl->GetValue(), source.GetText());

  wxRichTextBuffer copy;
  ctrl->copyBufferTo(copy);
  EXPECT_EQ(copy.GetText(), source.GetText());
  wxRichTextAttr first, later;
  ASSERT_TRUE(copy.GetStyle(1, first));
  EXPECT_EQ(first.GetFontWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(first.GetTextColour(), wxColour(200, 0, 0));
  // "Bold words" and a line break take 11 positions, so "plain" starts at 11 and its second letter
  // is read.
  ASSERT_TRUE(copy.GetStyle(long(copy.GetText().Find("plain")) + 1, later));
  EXPECT_NE(later.GetFontWeight(), wxFONTWEIGHT_BOLD);

  // The copy is deep: changing it leaves the control alone.
  copy.Clear();
  EXPECT_EQ(ctrl->GetValue(), source.GetText());
  // The control is a child of the frame and goes with it.
  delete frame;
}

// White text on the white page is painted with a grey halo.
TEST(RichTextCtrl, WhiteTextOnWhiteShowsWithAHalo) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "rich text halo", wxPoint(0, 0), wxSize(320, 140));
  auto* ctrl = new CRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, 100),
                                 wxRE_MULTILINE | wxBORDER_NONE);
  ctrl->SetBackgroundColour(*wxWHITE);
  wxRichTextBuffer text;
  wxRichTextAttr white;
  white.SetTextColour(*wxWHITE);
  white.SetFontSize(24);
  white.SetFontWeight(wxFONTWEIGHT_BOLD);
  text.AddParagraph("HHHH", &white);
  ctrl->copyFromBuffer(text);
  frame->Show();
  frame->Raise();
  // A picture taken before the first paint on the screen could miss the text.
  ASSERT_TRUE(waitFor([&] { return ctrl->IsShownOnScreen() && ctrl->getPaintCount() > 0; }));
  ctrl->Refresh();
  ctrl->Update();
  int painted = ctrl->getPaintCount();
  ASSERT_TRUE(waitFor([&] { return ctrl->getPaintCount() > painted; }));

  const wxImage image = wxtest::screenImage(ctrl);
  ASSERT_TRUE(image.IsOk());
  EXPECT_TRUE(wxtest::saveScreenshot(image, "graphics-richtext-halo"));
  // Text and page are both white, so pixels of exactly this grey are counted as the halo. More
  // than 40 of them are asked for, so a few stray ones are not enough.
  int halo = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) == 127 && image.GetGreen(x, y) == 127 && image.GetBlue(x, y) == 127) ++halo;
  EXPECT_GT(halo, 40);
  delete frame;
}

} // namespace

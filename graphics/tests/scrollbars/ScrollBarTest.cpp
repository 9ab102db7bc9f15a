/*
 * Tests two custom scroll bars, one drawn from pictures named in an XML file and one that takes
 * colours, sizes and pictures from a skin provider, and then the view's choice between them. The
 * fixture shows a frame, creates bars as its children and records the scroll events that reach it.
 * Tests set a bar's state, hand it made-up mouse events and read back position, flags and events,
 * or paint the bar into a bitmap and check single pixels. The expected pixel numbers depend on the
 * bar's length and on the 96 dpi the fixture sets.
 */
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "graphics/components/scrollbars/CCustomWxScrollBar.h"
#include "graphics/components/scrollbars/CCustomWxScrollBarSkinned.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "graphics/components/view/CView.h"
#include "graphics/skin/CSkinManager.h"
#include "skin/CBaseSkinProvider.h"
#include "support/SkinFolder.h"
#include "support/WxTestSupport.h"
#include "veko/errors/CException.h"
#include "wxutil/WxText.h"
#include "support/WxScreenshot.h"

namespace {

using namespace graphics;
using namespace graphics::components;

// googletest takes over the new object and deletes it. The variable is there so that the
// registration runs while globals are initialised, ahead of the tests.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

const wxString artFile(const char* name) { return wxString(GRAPHICS_ART_DIR) + "/" + name; }

// Catches the scroll events that reach the parent.
class ScrollBarHost : public ::testing::Test {
protected:
  // The handler sits on the frame, not on the bar: a wxScrollEvent is a command event and travels
  // up to the parent, so the list holds what an owner of the bar would be told.
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "scroll bars");
    frame->SetClientSize(400, 300);
    frame->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& e) {
      events.push_back({e.GetId(), e.GetPosition(), e.GetOrientation()});
    });
    frame->Show();
  }
  // Destroying the frame takes its child bars with it, so the tests create bars with new and do
  // not delete them.
  void TearDown() override { frame->Destroy(); }

  // The ids match the ones the view gives its own bars. The size matters too: change the length of
  // 200 or the thickness of 16 and the thumb and click coordinates in the tests no longer fit.
  CCustomWxScrollBar* makeBar(bool vertical) {
    auto* bar = new CCustomWxScrollBar(frame, vertical ? 6106 : 6105, vertical, artFile("scrollbar.xml"));
    bar->SetSize(vertical ? wxSize(16, 200) : wxSize(200, 16));
    return bar;
  }
  // Hands the event straight to the bar's handlers and returns when they are done, so a test can
  // check the state on the next line. Motion is sent with the left button held, so after a press
  // it counts as a drag.
  void mouse(wxWindow* bar, wxEventType type, int x, int y) {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    event.SetEventObject(bar);
    bar->ProcessWindowEvent(event);
  }

  // A copy of the event's values, as the event itself is gone once its handlers have run.
  struct Seen {
    int id;
    int position;
    int orientation;
  };
  // Being a member, this is set before SetUp and before any bar loads its pictures. At 144 dpi the
  // 16 pixel buttons would come out as 24 and move every coordinate.
  seams::ScopedScreenDpi dpi{96};
  wxFrame* frame = nullptr;
  std::vector<Seen> events;
};

// With a range of 0 there is nothing to divide by, so the extent falls back to the fixed pair 0
// and 1 whatever the position and thumb size. The -1 start values show that both results are
// really written.
TEST_F(ScrollBarHost, ARangeOfZeroGivesTheThumbZeroToOne) {
  CCustomWxScrollBar* bar = makeBar(true);
  bar->SetScrollbar(5, 10, 0, 10);
  int start = -1, end = -1;
  bar->getThumbExtent(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  // 200 less two arrows of 16: a track of 168.
  bar->SetScrollbar(25, 50, 100, 50);
  bar->getThumbExtent(start, end);
  // Position 25 of 100 is 168 * 25 / 100 = 42 pixels into the track, which itself begins after the
  // 16 pixel arrow. The thumb of 50 covers 168 * 50 / 100 = 84 pixels.
  EXPECT_EQ(start, 16 + 42);
  EXPECT_EQ(end, 16 + 42 + 84);
}

// The step is the thumb size divided by ten in whole numbers: 19 gives 1 and 35 gives 3, while 5
// would give 0 and is lifted to 1. A range of 1000 with position 40 keeps the limits at both ends
// out of play.
TEST_F(ScrollBarHost, ArrowsStepByATenthOfTheThumbAtLeastOne) {
  CCustomWxScrollBar* bar = makeBar(true);
  struct Case {
    int thumb;
    int step;
  } cases[] = {{5, 1}, {19, 1}, {20, 2}, {35, 3}};
  for (const Case& c : cases) {
    bar->SetScrollbar(40, c.thumb, 1000, c.thumb);
    // The far arrow covers the last 16 pixels, 184 to 199, and the near one 0 to 15, so 195 steps
    // forward and 3 steps back.
    mouse(bar, wxEVT_LEFT_DOWN, 8, 195);
    mouse(bar, wxEVT_LEFT_UP, 8, 195);
    EXPECT_EQ(bar->GetThumbPosition(), 40 + c.step) << c.thumb;
    mouse(bar, wxEVT_LEFT_DOWN, 8, 3);
    mouse(bar, wxEVT_LEFT_UP, 8, 3);
    EXPECT_EQ(bar->GetThumbPosition(), 40) << c.thumb;
  }
}

TEST_F(ScrollBarHost, APressOnTheDecreaseArrowAtZeroStillReportsAScroll) {
  CCustomWxScrollBar* bar = makeBar(true);
  bar->SetScrollbar(0, 20, 100, 20);
  mouse(bar, wxEVT_LEFT_DOWN, 8, 4);
  EXPECT_TRUE(bar->isPressed());
  mouse(bar, wxEVT_LEFT_UP, 8, 4);
  EXPECT_FALSE(bar->isPressed());
  EXPECT_EQ(bar->GetThumbPosition(), 0);
  // Press and release together report once, although the position did not change. The check is an
  // ASSERT because the next lines read the first entry.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, 6106);
  EXPECT_EQ(events[0].position, 0);
  EXPECT_EQ(events[0].orientation, wxVERTICAL);
}

TEST_F(ScrollBarHost, PageClicksAndThumbDragsStayInTheRange) {
  CCustomWxScrollBar* bar = makeBar(false);
  bar->SetScrollbar(0, 20, 100, 20);
  // Beyond the thumb: one thumb further, never past range - thumb.
  for (int expected : {20, 40, 60, 80, 80}) {
    // At 180 the click lies in the track, beyond the thumb, for the first four rounds. At position
    // 80 the thumb reaches from about 150 to 184, so the fifth click hits the thumb itself and
    // moves nothing.
    mouse(bar, wxEVT_LEFT_DOWN, 180, 8);
    mouse(bar, wxEVT_LEFT_UP, 180, 8);
    EXPECT_EQ(bar->GetThumbPosition(), expected);
  }
  // SetThumbPosition limits its value, unlike SetScrollbar, which keeps what it is given.
  bar->SetThumbPosition(-5);
  EXPECT_EQ(bar->GetThumbPosition(), 0);
  // The thumb starts at 16; dragging it by 42 pixels moves a quarter.
  mouse(bar, wxEVT_LEFT_DOWN, 20, 8);
  mouse(bar, wxEVT_MOTION, 62, 8);
  EXPECT_EQ(bar->GetThumbPosition(), 25);
  // From the press at 20 this is 380 pixels, or about 226 units, well past the end of the bar. The
  // position stops at range less thumb, 100 - 20 = 80.
  mouse(bar, wxEVT_MOTION, 400, 8);
  EXPECT_EQ(bar->GetThumbPosition(), 80);
  mouse(bar, wxEVT_LEFT_UP, 400, 8);
  EXPECT_EQ(events.back().orientation, wxHORIZONTAL);
  // The total also counts the fifth page click, which left the position at 80.
  EXPECT_EQ(events.size(), 5u + 3u);
}

TEST_F(ScrollBarHost, HoverFollowsThePointerAndLeavingClearsItAll) {
  CCustomWxScrollBar* bar = makeBar(true);
  bar->SetScrollbar(0, 50, 100, 50);
  wxMouseEvent enter(wxEVT_ENTER_WINDOW);
  bar->ProcessWindowEvent(enter);
  // A thumb of 50 in 100 at position 0 covers pixels 16 to 100, so 30 is on the thumb, and the
  // later move to 4 is on the near arrow.
  mouse(bar, wxEVT_LEFT_DOWN, 8, 30);
  mouse(bar, wxEVT_MOTION, 8, 30);
  EXPECT_TRUE(bar->isHovered());
  EXPECT_TRUE(bar->isThumbHovered());
  mouse(bar, wxEVT_MOTION, 8, 4);
  EXPECT_TRUE(bar->isNearArrowHovered());
  wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
  bar->ProcessWindowEvent(leave);
  // One check covers four flags: the expression is false only when all of them are.
  EXPECT_FALSE(bar->isHovered() || bar->isNearArrowHovered() || bar->isFarArrowHovered() || bar->isThumbHovered());
  EXPECT_TRUE(bar->isPressed()) << "the button is still down";
  mouse(bar, wxEVT_LEFT_UP, 8, 4);
  // Read after the release, so that the drag has ended and a change could come only from the wheel
  // event. Wheel turns sent to the bar leave its position alone.
  const int position = bar->GetThumbPosition();
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = -120;
  bar->ProcessWindowEvent(wheel);
  EXPECT_EQ(bar->GetThumbPosition(), position);
}

// Position 500 lies far outside the range of 100 and is still kept. Thumb size and page size
// differ so that mixing them up would show, and setting values from code sends no scroll event.
TEST_F(ScrollBarHost, SetScrollbarStoresTheValuesUnchecked) {
  CCustomWxScrollBar* bar = makeBar(true);
  bar->SetScrollbar(500, 30, 100, 40);
  EXPECT_EQ(bar->GetThumbPosition(), 500);
  EXPECT_EQ(bar->GetThumbSize(), 30);
  EXPECT_EQ(bar->GetRange(), 100);
  EXPECT_EQ(bar->GetPageSize(), 40);
  EXPECT_TRUE(events.empty());
}

struct BadSkin {
  const char* xml;
  const char* message;
};

// Each case has one fault, and the message must name that fault. The one good picture serves all
// the elements that are meant to load.
TEST_F(ScrollBarHost, MalformedSkinFilesGiveTheirMessages) {
  skintest::CSkinFolder folder;
  wxImage picture(16, 16);
  ASSERT_TRUE(picture.SaveFile(wxString(folder.path.string()) + "/p.png", wxBITMAP_TYPE_PNG));
  const std::string group = R"( normal="p.png" hover="p.png"/>)";
  // Builds the four elements of one side, leaving out the one named missing and giving the one
  // named broken a hover file that is not in the folder.
  auto side = [&](const std::string& missing, const std::string& broken) {
    std::string text;
    for (const char* name : {"background", "thumb", "decreaseButton", "increaseButton"}) {
      if (name == missing) continue;
      text += "<" + std::string(name) + (name == broken ? std::string(R"( normal="p.png" hover="none.png"/>)") : group);
    }
    return text;
  };
  const std::string all = side("", "");
  // A vertical bar is built each time, so a file with a complete horizontal side counts as lacking
  // its nodes. Where a background is written by hand, side() leaves its own out so that there is
  // just one.
  const std::string cases[][2] = {
      {"<scrollbar><vertical>", "could not load skin file document for graphics::CCustomWxScrollBar"},
      {"<scrollbar><horizontal>" + all + "</horizontal></scrollbar>",
       "skin file node for graphics::CCustomWxScrollbar does not contain all needed graphic nodes"},
      {"<scrollbar><vertical>" + side("thumb", "") + "</vertical></scrollbar>",
       "skin file node for graphics::CCustomWxScrollbar does not contain all needed graphic nodes"},
      {R"(<scrollbar><vertical><background normal="" hover="p.png"/>)" + side("background", "") +
           "</vertical></scrollbar>",
       "could not find normal and hover bitmaps"},
      {R"(<scrollbar><vertical><background normal="gone.png" hover="p.png"/>)" + side("background", "") +
           "</vertical></scrollbar>",
       "could not load normal image file"},
      {"<scrollbar><vertical>" + side("", "thumb") + "</vertical></scrollbar>", "could not load hover image file"},
  };
  for (const auto& c : cases) {
    // Every case goes to the same path and expects its own result, so the bar has to read the file
    // afresh whenever one is built.
    folder.write("scrollbar.xml", c[0]);
    try {
      // The constructor is expected to throw, so no pointer is kept; C++ then frees the memory
      // itself.
      new CCustomWxScrollBar(frame, 6106, true, wxString(folder.path.string()) + "/scrollbar.xml");
      ADD_FAILURE() << "no error for " << c[0];
    } catch (const veko::CError& error) {
      EXPECT_EQ(wxutil::toWxString(error.getMessage()), wxString(c[1])) << c[0];
    }
  }
}

TEST_F(ScrollBarHost, AHorizontalSideWithoutThumbStillMakesAVerticalBar) {
  skintest::CSkinFolder folder;
  wxImage picture(16, 16);
  ASSERT_TRUE(picture.SaveFile(wxString(folder.path.string()) + "/p.png", wxBITMAP_TYPE_PNG));
  const std::string g = R"( normal="p.png" hover="p.png"/>)";
  // The root element is called s here and scrollbar elsewhere, so its name does not matter. Only
  // the side for the bar's own direction has to be complete: this file fails for a horizontal bar
  // and works for a vertical one.
  folder.write("scrollbar.xml", "<s><vertical><background" + g + "<thumb" + g + "<decreaseButton" + g +
                                    "<increaseButton" + g + "</vertical><horizontal><background" + g +
                                    "<decreaseButton" + g + "<increaseButton" + g + "</horizontal></s>");
  const wxString file = wxString(folder.path.string()) + "/scrollbar.xml";
  EXPECT_THROW(new CCustomWxScrollBar(frame, 6105, false, file), veko::CError);
  CCustomWxScrollBar* bar = nullptr;
  EXPECT_NO_THROW(bar = new CCustomWxScrollBar(frame, 6106, true, file));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getArrowSize(), wxSize(16, 16));
}

TEST_F(ScrollBarHost, PicturesWithoutMarginsFollowTheScreenResolution) {
  // Has to come before makeBar, as the pictures are scaled while the bar is built: 16 * 144 / 96 =
  // 24.
  seams::ScopedScreenDpi high(144);
  CCustomWxScrollBar* bar = makeBar(true);
  EXPECT_EQ(bar->getGroup(3).normal->GetSize(), wxSize(24, 24)) << "buttons rescaled";
  EXPECT_EQ(bar->getGroup(3).hover->GetSize(), wxSize(24, 24));
  EXPECT_EQ(bar->getGroup(1).normal->GetSize(), wxSize(16, 16)) << "the thumb has margins";
  EXPECT_EQ(bar->getGroup(1).margins.left, 3);
}

// Paints into a bitmap without going through the screen. Taking the base class lets it serve both
// kinds of bar.
wxImage render(CCustomWxScrollBarBase* bar) {
  const wxSize size = bar->GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    // The inner block ends the DC's life before the bitmap is converted; a bitmap still selected
    // into a DC must not be read.
    wxMemoryDC dc(bitmap);
    bar->paintBar(dc);
  }
  return bitmap.ConvertToImage();
}

TEST_F(ScrollBarHost, ImageBarsPaintTrackArrowsAndThumb) {
  CCustomWxScrollBar* vertical = makeBar(true);
  vertical->SetScrollbar(25, 50, 100, 50);
  const wxImage v = render(vertical);
  // Track, thumb from 58 to 142, and the two buttons.
  EXPECT_EQ(wxColour(v.GetRed(8, 40), v.GetGreen(8, 40), v.GetBlue(8, 40)), wxColour(222, 228, 236));
  // Of the three points, 40 lies between the near arrow and the thumb, 100 inside the thumb, and
  // (2, 2) in the near button.
  EXPECT_EQ(wxColour(v.GetRed(8, 100), v.GetGreen(8, 100), v.GetBlue(8, 100)), wxColour(140, 160, 190));
  EXPECT_EQ(wxColour(v.GetRed(2, 2), v.GetGreen(2, 2), v.GetBlue(2, 2)), wxColour(200, 210, 224));
  CCustomWxScrollBar* horizontal = makeBar(false);
  horizontal->SetScrollbar(60, 20, 100, 20);
  const wxImage h = render(horizontal);
  wxImage both(240, 200);
  both.SetRGB(wxRect(0, 0, 240, 200), 255, 255, 255);
  both.Paste(v, 4, 0);
  both.Paste(h, 30, 92);
  EXPECT_TRUE(wxtest::saveScreenshot(both, "scrollbars-image"));
}

TEST_F(ScrollBarHost, SkinnedBarsTakeColoursSizesAndTurnedArrowsFromTheSkin) {
  skintest::CSkinFolder folder;
  // An arrow pointing up: red top half, white bottom half.
  wxImage up(10, 10);
  up.SetRGB(wxRect(0, 0, 10, 5), 255, 0, 0);
  up.SetRGB(wxRect(0, 5, 10, 5), 255, 255, 255);
  const wxString base = wxString(folder.path.string()) + "/";
  ASSERT_TRUE(up.SaveFile(base + "arrow.png", wxBITMAP_TYPE_PNG));
  wxImage thumb(8, 8);
  thumb.SetRGB(wxRect(0, 0, 8, 8), 0, 0, 200);
  ASSERT_TRUE(thumb.SaveFile(base + "thumb.png", wxBITMAP_TYPE_PNG));
  // The checks below tie these entries to the drawing: colour 23 is the track, colour 24 the
  // square behind an arrow, size 0 the 20 pixel button and size 1 the margin of 2 around its
  // picture.
  folder.write("skin.xml", R"(<skin>
  <color id="23" value="#00FF00"/>
  <color id="24" value="#FFFF00"/>
  <size id="0" value="20"/>
  <size id="1" value="2"/>
  <image id="20" file="arrow.png"/>
  <image id="21" file="arrow.png"/>
  <image id="22" file="arrow.png"/>
  <image id="24" file="thumb.png" left="2" top="2" right="2" bottom="2"/>
</skin>)");
  auto skin = veko::makeP<common::skin::CBaseSkinProvider>(*folder.uri());
  auto* bar = new CCustomWxScrollBarSkinned(frame, 6105, false, skin.get());
  bar->SetSize(200, 20);
  // The track is 200 - 2 * 20 = 160 pixels, so position 50 puts the thumb 80 pixels into it and a
  // size of 25 makes it 40 long.
  bar->SetScrollbar(50, 25, 100, 25);
  EXPECT_EQ(bar->getArrowSize(), wxSize(20, 20));
  const wxImage image = render(bar);
  auto at = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
  EXPECT_EQ(at(50, 10), wxColour(0, 255, 0)) << "track";
  // This point lies inside the margin of 2, where the arrow picture does not cover the square.
  EXPECT_EQ(at(1, 1), wxColour(255, 255, 0)) << "button square";
  // 16 x 16 buttons (20 less two margins of 2), turned: the decrease arrow
  // of a horizontal bar points left, the increase arrow right.
  EXPECT_EQ(at(5, 10), wxColour(255, 0, 0));
  EXPECT_EQ(at(15, 10), wxColour(255, 255, 255));
  // The far button covers 180 to 199 and its picture 182 to 197. Its red half is on the right, so
  // 195 is red and 185 white, the mirror image of the near button.
  EXPECT_EQ(at(195, 10), wxColour(255, 0, 0));
  EXPECT_EQ(at(185, 10), wxColour(255, 255, 255));
  // The thumb from 20 + 80 over 40 pixels.
  EXPECT_EQ(at(120, 10), wxColour(0, 0, 200));
  wxImage shown(220, 40);
  shown.SetRGB(wxRect(0, 0, 220, 40), 255, 255, 255);
  shown.Paste(image, 10, 10);
  EXPECT_TRUE(wxtest::saveScreenshot(shown, "scrollbars-skinned"));
}

TEST_F(ScrollBarHost, TheViewChoosesImageBarsWhenTheArtFolderHasTheSkinFile) {
  veko::P<CSkinManager> manager = CSkinManager::getInstance();
  // The manager is shared by the whole program, so the folder is put back at the end. The checks
  // here are all EXPECT, which do not leave the test early and skip that step.
  const wxFileName previous = manager->getArtFolder();
  manager->setArtFolder(wxFileName::DirName(GRAPHICS_ART_DIR));
  // The view picks its bars while it is built, so the art folder has to be set first.
  auto* withFile = new CView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), nullptr, 0);
  EXPECT_NE(dynamic_cast<CCustomWxScrollBar*>(withFile->getVerticalBar()), nullptr);
  EXPECT_EQ(withFile->getVerticalBar()->GetId(), 6106);
  EXPECT_EQ(withFile->getHorizontalBar()->GetId(), 6105);
  EXPECT_FALSE(withFile->getVerticalBar()->IsShown());
  EXPECT_FALSE(withFile->getVerticalBar()->IsEnabled());
  manager->setArtFolder(wxFileName::DirName(wxFileName::GetTempDir() + "/no-such-art"));
  auto* without = new CView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), nullptr, 0);
  // Without the skin file the view falls back to a bar that is neither of the custom kinds.
  EXPECT_EQ(dynamic_cast<CCustomWxScrollBarBase*>(without->getVerticalBar()), nullptr);
  // A skin given to the view wins over the skin file.
  manager->setArtFolder(wxFileName::DirName(GRAPHICS_ART_DIR));
  skintest::CSkinFolder folder;
  // An empty skin is enough: the choice depends on a provider being passed, not on what it
  // contains.
  folder.write("skin.xml", "<skin/>");
  auto skin = veko::makeP<common::skin::CBaseSkinProvider>(*folder.uri());
  auto* skinned = new CView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), skin.get(), 0);
  EXPECT_NE(dynamic_cast<CCustomWxScrollBarSkinned*>(skinned->getHorizontalBar()), nullptr);
  EXPECT_NE(dynamic_cast<CCustomWxScrollBarSkinned*>(skinned->getVerticalBar()), nullptr);
  manager->setArtFolder(previous);
}

} // namespace

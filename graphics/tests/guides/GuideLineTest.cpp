/*
 * Paints guide lines into an off-screen bitmap and reads pixels back to check the knob, the
 * colour, the width and the dots; a last part checks creation and cloning. A painting test first
 * fixes the screen resolution, then paints through the context of a Canvas and calls image(),
 * after which that canvas can no longer be drawn on. The helpers at, near and runAlong turn the
 * picture into single colours and pixel counts, which the expectations compare with positions
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <wx/dcmemory.h>

#include "graphics/components/guides/CGuideLine.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "graphics/paint/CPaintContext.h"
#include "support/WxTestSupport.h"
#include "support/WxScreenshot.h"

namespace gc = graphics::components;

namespace {

// Registered during static initialisation because the environment must be known before the tests
// start; GoogleTest takes ownership of the object.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// A white memory DC whose paint area is area, with the identity matrix.
struct Canvas {
  wxBitmap bitmap{300, 200, 24};
  wxMemoryDC dc;
  // Takes the address of dc, so dc has to stay declared before it.
  graphics::CPaintContext context{&dc, this};
  explicit Canvas(graphics::CRectD area = {0, 0, 300, 200}) {
    // A memory DC has no surface until a bitmap is selected, so this must come before Clear.
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    context.matrix = graphics::CMatrix::scaling(1, 1);
    // Changes only the area told to the painter; the bitmap stays 300 by 200 whatever area is.
    context.clipRect = area;
  }
  // The bitmap is released from the DC before it is converted, since it should not be read while
  // selected. Finish all painting first.
  wxImage image() {
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
  }
};

wxColour at(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The DC smooths edges and dot ends, so a drawn pixel may be a few steps
// off its pen colour; the colours told apart here differ far more.
bool near(const wxColour& a, const wxColour& b) {
  // The closest pair that must stay apart is the rim grey 128 and the knob fill 180: they differ
  // by 52, which is above 40.
  return std::abs(a.Red() - b.Red()) <= 40 && std::abs(a.Green() - b.Green()) <= 40 &&
         std::abs(a.Blue() - b.Blue()) <= 40;
}

// Pixels of colour along a row (or a column) from `from` to `to`, and the white ones.
struct PixelRun {
  int coloured = 0;
  int white = 0;
};
// Counts over the half-open range from..to, so it looks at to - from pixels; fixed is the y of a
// row or the x of a column.
PixelRun runAlong(const wxImage& image, bool row, int fixed, int from, int to, const wxColour& colour) {
  PixelRun run;
  for (int i = from; i < to; ++i) {
    const wxColour c = row ? at(image, i, fixed) : at(image, fixed, i);
    // The two tests are independent: a pixel near neither colour is not counted, and with white as
    // the colour both counters rise.
    if (near(c, colour)) ++run.coloured;
    if (near(c, *wxWHITE)) ++run.white;
  }
  return run;
}

TEST(GuideLine, NormalStatePaintsADottedGreyLineAndAKnobAtTheRulerSide) {
  gc::seams::ScopedScreenDpi dpi(96);
  Canvas canvas({0, 0, 300, 200});
  auto line = gc::createGuideLine(0);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->getOrientation(), 0);
  // Only the y of 100 shows in a horizontal line; the 55 must not move the knob, which is expected
  // at x 7.
  line->setPoint({55, 100});
  line->paint(canvas.context, 0);
  const wxImage image = canvas.image();
  const wxColour grey(128, 128, 128);
  EXPECT_TRUE(near(at(image, 7, 100), wxColour(180, 180, 180))) << "knob fill at A.x + 7";
  EXPECT_TRUE(near(at(image, 7, 95), grey)) << "knob rim at radius 5";
  // The knob has centre (7, 100) and radius 5, so it spans 95 to 105 down and 2 to 12 across; 93
  // above and 1 to the left are just outside.
  EXPECT_EQ(at(image, 7, 93), *wxWHITE);
  EXPECT_EQ(at(image, 1, 100), *wxWHITE);
  // Starts at 14 to leave out the knob, whose right edge is at 12.
  const PixelRun run = runAlong(image, true, 100, 14, 300, grey);
  EXPECT_GT(run.coloured, 40) << "a line runs to the far side";
  EXPECT_GT(run.white, 40) << "and it is dotted";
  // All 286 pixels are either grey or white, so no third colour appears between the dots.
  EXPECT_EQ(run.coloured + run.white, 300 - 14);
  EXPECT_EQ(runAlong(image, true, 101, 14, 300, grey).coloured, 0) << "one pixel wide";
  EXPECT_GT(runAlong(image, true, 100, 250, 300, grey).coloured, 0);
  EXPECT_TRUE(wxtest::saveScreenshot(image, "graphics-guide-line"));
}

TEST(GuideLine, KnobFollowsThePaintAreaAndTheScreenResolution) {
  struct Case {
    int dpi;
    double areaX;
    int knobX;
    int radius;
  };
  // At 144 dpi the scale is 1.5: 7 becomes 10.5 and 5 becomes 7.5, expected as 10 and 7. An area
  // starting at 40 moves the knob to 40 + 7 = 47.
  const Case cases[] = {{96, 0, 7, 5}, {96, 40, 47, 5}, {144, 0, 10, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, area at " + std::to_string(int(c.areaX)));
    gc::seams::ScopedScreenDpi dpi(c.dpi);
    Canvas canvas({c.areaX, 0, 300, 200});
    auto line = gc::createGuideLine(0);
    line->setPoint({0, 100});
    line->paint(canvas.context, 0);
    const wxImage image = canvas.image();
    EXPECT_TRUE(near(at(image, c.knobX, 100), wxColour(180, 180, 180)));
    EXPECT_TRUE(near(at(image, c.knobX, 100 - c.radius), wxColour(128, 128, 128)));
    // Two pixels past the rim, not one, so that smoothing of the edge cannot tint the pixel.
    EXPECT_EQ(at(image, c.knobX, 100 - c.radius - 2), *wxWHITE);
  }
}

TEST(GuideLine, StatesChooseColourWidthAndDots) {
  struct Case {
    int state;
    wxColour line;
    wxColour fill;
    bool dotted;
    int width;
  };
  const Case cases[] = {
      {0, wxColour(128, 128, 128), wxColour(180, 180, 180), true, 1},
      {1, *wxRED, wxColour(150, 0, 0), false, 2},
      {2, *wxRED, wxColour(150, 0, 0), true, 1},
      {7, *wxBLACK, *wxBLACK, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    gc::seams::ScopedScreenDpi dpi(96);
    Canvas canvas;
    auto line = gc::createGuideLine(1);
    EXPECT_EQ(line->getOrientation(), 1);
    line->setPoint({150, 33});
    line->paint(canvas.context, c.state);
    const wxImage image = canvas.image();
    EXPECT_TRUE(near(at(image, 150, 7), c.fill)) << "knob at A.y + 7";
    const PixelRun run = runAlong(image, false, 150, 20, 200, c.line);
    if (c.dotted) {
      EXPECT_GT(run.coloured, 20);
      EXPECT_GT(run.white, 20);
    } else {
      // A solid line fills all 180 pixels of the range, with no gap.
      EXPECT_EQ(run.coloured, 200 - 20);
    }
    const PixelRun beside = runAlong(image, false, c.width == 2 ? 149 : 151, 20, 200, c.line);
    const PixelRun other = runAlong(image, false, c.width == 2 ? 151 : 149, 20, 200, c.line);
    // A line two pixels wide covers column 150 and one neighbour, on whichever side. Summing both
    // neighbours accepts either side: 180 for width 2, 0 for width 1.
    EXPECT_EQ(beside.coloured + other.coloured, c.width == 2 ? 200 - 20 : 0);
  }
}

TEST(GuideLine, CreateAndClone) {
  // Orientations other than 0 and 1 are expected to give an empty pointer, not a default line.
  EXPECT_FALSE(gc::createGuideLine(2));
  EXPECT_FALSE(gc::createGuideLine(-1));
  for (int orientation : {0, 1}) {
    auto line = gc::createGuideLine(orientation);
    EXPECT_EQ(line->getPoint().x, 0);
    // A fraction and a negative value show that the copy neither rounds nor clamps the point.
    line->setPoint({12.5, -3});
    auto copy = line->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), line.get());
    EXPECT_EQ(copy->getOrientation(), orientation);
    EXPECT_EQ(copy->getPoint().x, 12.5);
    EXPECT_EQ(copy->getPoint().y, -3);
  }
}

// Both orientations in every state on one picture, for the eye.
TEST(GuideLine, ScreenshotOfEveryState) {
  gc::seams::ScopedScreenDpi dpi(96);
  Canvas canvas;
  for (int state = 0; state < 4; ++state) {
    auto across = gc::createGuideLine(0);
    // Horizontal lines lie at y 40, 80, 120 and 160, vertical ones at x 100, 150, 200 and 250.
    across->setPoint({0, 40.0 + 40 * state});
    across->paint(canvas.context, state);
    auto down = gc::createGuideLine(1);
    down->setPoint({100.0 + 50 * state, 0});
    down->paint(canvas.context, state);
  }
  const wxImage image = canvas.image();
  for (int state = 0; state < 4; ++state) {
    SCOPED_TRACE(state);
    // Fewer than 70 white pixels among 70 means that something was drawn. The range ends at 90,
    // before the first vertical line at 100, which would otherwise count.
    EXPECT_LT(runAlong(image, true, 40 + 40 * state, 20, 90, *wxWHITE).white, 70) << "horizontal line drawn";
    // Rows 20 to 29 lie below the knob and above the first horizontal line at 40, so only the
    // vertical line can colour them.
    EXPECT_LT(runAlong(image, false, 100 + 50 * state, 20, 30, *wxWHITE).white, 10) << "vertical line drawn";
  }
  EXPECT_TRUE(wxtest::saveScreenshot(image, "graphics-guide-line-states"));
}

} // namespace

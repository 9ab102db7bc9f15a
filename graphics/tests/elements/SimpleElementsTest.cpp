/*
 * Checks the small building blocks of the drawing elements one at a time: words and their error
 * texts, wrapping, ids, picture preparation, lines and arrow heads, paper, shapes, free forms,
 * reflections and labels. Most tests call a free function and compare numbers worked out by hand.
 * Those that paint draw into a memory bitmap, often through Canvas, and compare single pixels or
 * count dark ones. Text sizes depend on the installed font, so the text tests measure with a DC
 * first and set their limits from that.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filename.h>

#include "graphics/elements/CTextWrapper.h"
#include "graphics/stores/CIdGenerator.h"
#include "graphics/elements/ElementWords.h"
#include "graphics/elements/MirrorAndLabel.h"
#include "graphics/elements/SimpleDrawing.h"
#include "graphics/elements/image/ImagePreparation.h"
#include "graphics/geometry/CMatrix.h"
#include "graphics/elements/shape/CGraphicShape.h"
#include "graphics/elements/shape/FreeFormOutlines.h"
#include "graphics/paint/CPaintContext.h"
#include "support/WxTestSupport.h"
#include "wxutil/CWXError.h"

// Colours in failure messages as their red, green and blue.
void PrintTo(const wxColour& c, std::ostream* os) { *os << "(" << int(c.Red()) << "," << int(c.Green()) << "," << int(c.Blue()) << ")"; }

namespace {

// Registered while statics are set up, so that it is in place before the tests run; gtest owns the
// environment and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using graphics::CPointD;
using graphics::CRectD;

// Returns the message so that one EXPECT_EQ checks both that f throws and what it says. Other
// kinds of exception pass through and fail the test.
std::string errorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const wxutil::CWXError& e) {
    return e.getWxMessage().ToStdString();
  }
  return "no error";
}

// A white canvas that hands its pixels back once drawn on.
struct Canvas {
  // Declared before dc so that it is destroyed after the DC that has it selected.
  wxBitmap bitmap;
  wxMemoryDC dc;
  Canvas(int w, int h) : bitmap(w, h, 24) {
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
  }
  wxImage image() {
    dc.SelectObject(wxNullBitmap);
    wxImage result = bitmap.ConvertToImage();
    dc.SelectObject(bitmap);
    return result;
  }
};

wxColour pixel(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }

TEST(ElementWords, KnownWordsAnyCaseAndTheFixedErrors) {
  EXPECT_EQ(graphics::VerticalAlignFromXml("CENTER"), graphics::VerticalAlignCenter);
  EXPECT_EQ(graphics::VerticalAlignToXml(2), "bottom");
  // A number out of range gives a word here, which the reader then refuses; the shape types throw
  // in both directions.
  EXPECT_EQ(graphics::VerticalAlignToXml(7), "unknown");
  EXPECT_EQ(errorText([] { graphics::VerticalAlignFromXml("unknown"); }), "VerticalAlignFromXml. Unknown Align String");
  EXPECT_EQ(errorText([] { graphics::VerticalAlignFromXml(""); }), "VerticalAlignFromXml. Unknown Align String");
  EXPECT_EQ(graphics::ShapeTypeFromXml("Ellipse"), graphics::ShapeEllipse);
  EXPECT_EQ(graphics::ShapeTypeToXml(3), "free-form");
  EXPECT_EQ(errorText([] { graphics::ShapeTypeFromXml("hexagon"); }), "ShapeTypeFromXml. Unknwown type:hexagon");
  EXPECT_EQ(errorText([] { graphics::ShapeTypeToXml(4); }), "ShapeTypeToXml. Unknwown type");
  // The display name reports a bad number with the same message as ShapeTypeToXml.
  EXPECT_EQ(errorText([] { graphics::getShapeTypeDisplayName(-1); }), "ShapeTypeToXml. Unknwown type");
  EXPECT_EQ(graphics::getShapeTypeDisplayName(1), "Rounded Rectangle");
}

TEST(TextWrapper, ExactFitStaysAndAWideWordStartsANewLine) {
  wxFont font(wxFontInfo(10).FaceName("DejaVu Sans"));
  graphics::CTextWrapper wrapper(font);
  wxBitmap b(10, 10);
  wxMemoryDC dc(b);
  dc.SetFont(font);
  // The limit is the width of the word with its trailing space, so the first piece fits exactly
  // and stays on its line.
  int first = dc.GetTextExtent("alpha ").GetWidth();
  EXPECT_EQ(wrapper.wrap("alpha beta", first), "alpha \nbeta");
  EXPECT_EQ(wrapper.wrap("alpha beta", 1000), "alpha beta");
  // A word wider than the limit is not cut; the break comes before it even at the start, which
  // leaves an empty first line.
  EXPECT_EQ(wrapper.wrap("alpha", 3), "\nalpha");
  EXPECT_EQ(wrapper.wrap("a\nb", 1000), "a\nb");
}

TEST(IdGenerator, CountsFromZero) {
  graphics::CIdGenerator ids;
  EXPECT_EQ(ids.next(), 0);
  EXPECT_EQ(ids.next(), 1);
}

TEST(ImageElement, FitsTheBitmapsAspectAndLeavesAZeroAxisAlone) {
  CPointD fitted = graphics::fitSizeToBitmap({100, 50}, {400, 100});
  EXPECT_DOUBLE_EQ(fitted.x, 100);
  EXPECT_DOUBLE_EQ(fitted.y, 25);
  // With a zero side there is no aspect to fit, so the size comes back unchanged instead of being
  // divided by zero.
  for (CPointD empty : {CPointD(0, 100), CPointD(400, 0), CPointD(0, 0)}) {
    CPointD same = graphics::fitSizeToBitmap({100, 50}, empty);
    EXPECT_DOUBLE_EQ(same.x, 100);
    EXPECT_DOUBLE_EQ(same.y, 50);
  }
}

TEST(ImageElement, PreparedPictureIsScaledAndGreyWhenNotColoured) {
  wxImage red(4, 4);
  red.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 0);
  // Each axis is scaled on its own, 4 x 4 to 8 x 2. Pure red turns to 0.299 x 255 = 76 in all
  // three channels.
  wxImage grey = graphics::prepareImage(red, 8, 2, false);
  EXPECT_EQ(grey.GetSize(), wxSize(8, 2));
  EXPECT_EQ(pixel(grey, 3, 1), wxColour(76, 76, 76));
  EXPECT_EQ(pixel(graphics::prepareImage(red, 4, 4, true), 0, 0), *wxRED);
}

TEST(SimpleDrawing, PenWidthInMillimetresFollowsTheDeviceResolution) {
  wxString file = wxFileName::CreateTempFileName("gfxelems");
  {
    // The inner block ends the DC, and with it the writing, before the file is removed.
    wxSVGFileDC printer(file, 100, 100, 600);
    graphics::paintLine(printer, {0, 0}, {50, 50}, *wxBLACK_PEN, 0.5);
    // 0.5 mm / 25.4 x 600 = 11.8, rounded to 12 dots.
    EXPECT_EQ(printer.GetPen().GetWidth(), 12);
    // A pen without a length is as wide as on a screen of 96 pixels an inch.
    graphics::paintLine(printer, {0, 0}, {50, 50}, wxPen(*wxBLACK, 3), 0);
    // 3 pixels x 600 / 96 = 18.75, rounded to 19 dots.
    EXPECT_EQ(printer.GetPen().GetWidth(), 19);
  }
  wxRemoveFile(file);
}

TEST(SimpleDrawing, ArrowHeadIsEightLongAndTenWideAtItsTip) {
  auto head = graphics::arrowHead({0, 0}, {100, 0});
  // The tip comes first, then the two corners 8 back along the line and 5 to either side.
  EXPECT_EQ(head[0], wxPoint(100, 0));
  EXPECT_EQ(head[1], wxPoint(92, 5));
  EXPECT_EQ(head[2], wxPoint(92, -5));
  // A line of no length has no direction; the three points fall together on its end.
  auto point = graphics::arrowHead({7, 7}, {7, 7});
  for (const wxPoint& p : point) EXPECT_EQ(p, wxPoint(7, 7));
}

TEST(SimpleDrawing, PaperShadowAndDimensionTicks) {
  Canvas canvas(130, 80);
  // Snapped outward to a 100 x 50 sheet.
  graphics::paintPaper(canvas.dc, CRectD(0, 0, 99.5, 49.5));
  graphics::paintDimension(canvas.dc, {115, 10}, {115, 60}, *wxBLACK_PEN, 1, 2);
  wxImage image = canvas.image();
  // The sheet covers 0 to 99 by 0 to 49: light grey inside, a darker edge, and a black shadow just
  // past the bottom and the right side. The shadow is shifted, so the corner at (1, 50) stays
  // white.
  EXPECT_EQ(pixel(image, 50, 25), wxColour(240, 240, 240));
  EXPECT_EQ(pixel(image, 0, 25), wxColour(100, 100, 100));
  EXPECT_EQ(pixel(image, 50, 50), *wxBLACK);
  EXPECT_EQ(pixel(image, 100, 25), *wxBLACK);
  EXPECT_EQ(pixel(image, 1, 50), *wxWHITE);
  // A vertical dimension ticks across, 3 x the vertical scale each side.
  EXPECT_EQ(pixel(image, 110, 10), *wxBLACK);
  // The vertical scale is 2, so a tick reaches 6 pixels either side of x = 115: 110 and 120 lie on
  // it, 108 lies beyond.
  EXPECT_EQ(pixel(image, 120, 60), *wxBLACK);
  EXPECT_EQ(pixel(image, 108, 10), *wxWHITE);
}

TEST(ShapeElement, RoundedCornersAreAtMostHalfTheSmallerSide) {
  // The cap is 10 / 2 = 5 in the first two cases, where the scaled radius is 8. In the third, 1.5
  // times the mean of the scales 1 and 3 gives 3, below the cap.
  EXPECT_DOUBLE_EQ(graphics::roundedCornerRadius(1, 1, 8, 40, 10), 5);
  EXPECT_DOUBLE_EQ(graphics::roundedCornerRadius(2, 2, 4, 40, 10), 5);
  EXPECT_DOUBLE_EQ(graphics::roundedCornerRadius(1, 3, 1.5, 40, 10), 3);
}

// The dark columns along a row of an image.
int darkRun(const wxImage& image, int y) {
  // A pixel counts as dark when its channels add up to less than half of 768, so the fainter
  // pixels of a smoothed edge are left out.
  int dark = 0;
  for (int x = 0; x < image.GetWidth(); ++x)
    dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 384;
  return dark;
}

TEST(ShapeElement, ADefaultOutlineDrawnForAPrinterIsAsWideAsOnTheScreen) {
  struct Case {
    double pixelsPerInch, widthMm;
    int low, high;
  };
  // A 10 x 10 mm rectangle at 600 dots an inch into a bitmap of its own, as
  // a print draws it: the default pen is one screen pixel (0.26 mm, about
  // six dots) a side, a pen of 0.5 mm about twelve; the context's
  // resolution counts, not the memory DC's.
  const Case cases[] = {{600, 0, 10, 14}, {600, 0.5, 22, 26}, {300, 0, 4, 9}};
  // Both sides are counted together: 2 x 600/96 = 12.5 dots, 2 x 11.8 = 23.6 dots, and 2 x 300/96
  // = 6.25 dots. The ranges leave room for rounding and smoothing.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pixelsPerInch);
    SCOPED_TRACE(k.widthMm);
    const double dotsPerMm = 600 / 25.4;
    wxBitmap bitmap(int(20 * dotsPerMm), int(20 * dotsPerMm), 24);
    {
      // The DC lives in its own block so that it has let go of the bitmap before the pixels are
      // converted.
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      graphics::CGraphicShape shape(CRectD(5, 5, 10, 10), *wxBLACK_PEN, *wxWHITE_BRUSH);
      shape.setPenWidthMm(k.widthMm);
      graphics::CPaintContext context(&dc, nullptr);
      context.matrix = graphics::CMatrix::scaling(dotsPerMm, dotsPerMm);
      context.clipRect = CRectD(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
      // Copies the clip rectangle, so this has to follow the line that sets it.
      context.viewRect = context.clipRect;
      context.paintMode = 4;
      context.pixelsPerInch = k.pixelsPerInch;
      shape.paint(context);
    }
    // Across the middle: the left and the right side of the outline.
    const int dark = darkRun(bitmap.ConvertToImage(), bitmap.GetHeight() / 2);
    EXPECT_GE(dark, k.low);
    EXPECT_LE(dark, k.high);
  }
}

TEST(FreeForms, BuiltInOutlinesAreCentredAndFoundByExactName) {
  const graphics::FreeFormOutline* star = graphics::findFreeFormOutline("freeform.star");
  ASSERT_NE(star, nullptr);
  // The box runs from -154.5 to 154.5 and from -156 to 156, so the origin is the centre of the
  // star.
  CRectD box = graphics::outlineBox(star->points);
  EXPECT_DOUBLE_EQ(box.x, -154.5);
  EXPECT_DOUBLE_EQ(box.y, -156);
  EXPECT_DOUBLE_EQ(box.right(), 154.5);
  EXPECT_DOUBLE_EQ(box.bottom(), 156);
  EXPECT_EQ(star->getDisplayName(), "Star");
  EXPECT_EQ(graphics::findFreeFormOutline("freeform.Star"), nullptr);
  EXPECT_EQ(graphics::findFreeFormOutline(""), nullptr);
  ASSERT_EQ(graphics::builtInFreeForms().size(), 5u);
  EXPECT_EQ(graphics::builtInFreeForms()[4].name, "freeform.arrow");
  // Each outline is closed by repeating its first point, which is why the triangle below has four
  // points.
  for (const auto& form : graphics::builtInFreeForms()) EXPECT_TRUE(form.points.front().nearlyEqual(form.points.back()));

  // The outline's own box is stretched onto the target on each axis, so the top lands at half of
  // 100 and the base on y = 50.
  auto triangle = graphics::mapOutline(graphics::findFreeFormOutline("freeform.triangle")->points, CRectD(0, 0, 100, 50));
  ASSERT_EQ(triangle.size(), 4u);
  EXPECT_TRUE(triangle[0].nearlyEqual({50, 0}));
  EXPECT_TRUE(triangle[1].nearlyEqual({100, 50}));
  EXPECT_TRUE(triangle[2].nearlyEqual({0, 50}));
}

TEST(MirrorElement, ReflectionIsUpsideDownAndFadesFromAlpha100) {
  wxImage band(4, 100);
  band.SetRGB(wxRect(0, 0, 4, 100), 0, 0, 0);
  // Only the bottom row is red, so finding red in row 0 of the result proves the flip.
  band.SetRGB(wxRect(0, 99, 4, 1), 255, 0, 0);
  band.InitAlpha();
  memset(band.GetAlpha(), 255, 4 * 100);
  wxImage faded = graphics::fadeReflection(band);
  EXPECT_EQ(pixel(faded, 0, 0), *wxRED);
  EXPECT_EQ(faded.GetAlpha(0, 0), 100);
  // Over 100 rows the alpha falls by one a row: 100 at the top, 50 at row 50 and 1 at row 99.
  EXPECT_EQ(faded.GetAlpha(0, 50), 50);
  EXPECT_EQ(faded.GetAlpha(3, 99), 1);
  for (int y = 0; y < 100; ++y) EXPECT_LE(faded.GetAlpha(2, y), 100);
  // Alpha has one byte a pixel, so this is x = 0 in the bottom row, which becomes row 0. The fade
  // is an upper limit: 30 stays 30 and is not multiplied down.
  band.GetAlpha()[99 * 4] = 30;
  EXPECT_EQ(graphics::fadeReflection(band).GetAlpha(0, 0), 30);
}

TEST(LabelElement, FitsALocalCopyOfItsFont) {
  Canvas canvas(300, 100);
  wxFont font(wxFontInfo(12).FaceName("DejaVu Sans"));
  canvas.dc.SetFont(font);
  wxSize full = canvas.dc.GetTextExtent("Track title");
  // Ten pixels less than the text needs at 12 points, so the label has to shrink.
  wxFont small = graphics::paintLabel(canvas.dc, "Track title", font, *wxBLACK, CRectD(0, 0, full.x - 10, 50));
  EXPECT_LT(small.GetPointSize(), 12);
  EXPECT_GE(small.GetPointSize(), 4);
  EXPECT_EQ(font.GetPointSize(), 12);
  wxFont again = graphics::paintLabel(canvas.dc, "Track title", font, *wxBLACK, CRectD(0, 0, 300, 100));
  EXPECT_EQ(again.GetPointSize(), 12);
  wxFont tiny = graphics::paintLabel(canvas.dc, "Track title", font, *wxBLACK, CRectD(0, 0, 3, 3));
  // Four points is the floor, kept even where the text still does not fit.
  EXPECT_EQ(tiny.GetPointSize(), 4);

  // A file's large font gets the largest size that fits, as a step down by
  // one point would find.
  wxFont huge(wxFontInfo(4000).FaceName("DejaVu Sans"));
  wxFont fitted = graphics::paintLabel(canvas.dc, "Track title", huge, *wxBLACK, CRectD(0, 0, 300, 100));
  // Measures on a copy of the huge font, but leaves the DC set to the size measured last.
  auto extentAt = [&](int points) {
    wxFont sized = huge;
    sized.SetPointSize(points);
    canvas.dc.SetFont(sized);
    return canvas.dc.GetTextExtent("Track title");
  };
  const wxSize at = extentAt(fitted.GetPointSize());
  EXPECT_LE(at.x, 300);
  EXPECT_LE(at.y, 100);
  const wxSize above = extentAt(fitted.GetPointSize() + 1);
  // One point more overflows at least one side, which shows that the fitted size is the largest
  // and not merely one that fits.
  EXPECT_TRUE(above.x > 300 || above.y > 100) << fitted.GetPointSize();
}

} // namespace

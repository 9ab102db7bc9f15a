/*
 * Tests painting through a matrix: the mapping that an element's rotation and mirroring add, the
 * flooring of line ends, and the hint that leaves out what has no room. The mapping test reads the
 * painter's matrix; the others paint into black bitmaps, where a pixel that is not black must have
 * been drawn.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/painters/CPaintMatrixDC.h"
#include "graphics/skin/CSkinManager.h"

namespace {

struct Target {
  // Clears to black because the pixels of a new bitmap are undefined and inked() counts everything
  // that is not black. The local DC releases the bitmap at the end, so that a test can select it
  // into its own.
  Target(int w, int h) : bitmap(w, h, 24) {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
  }
  int inked() const {
    wxImage image = bitmap.ConvertToImage();
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) || image.GetGreen(x, y) || image.GetBlue(x, y)) ++n;
    return n;
  }
  wxBitmap bitmap;
};

graphics::CPointD mapped(graphics::CPaintMatrixDC& painter, double x, double y) {
  return painter.getMatrix().transformPoint({x, y});
}

TEST(PaintToDC, FollowsTheElementsRotationAndMirroring) {
  Target target(100, 100);
  wxMemoryDC dc(target.bitmap);
  auto element = graphics::animation::CGraphicAnimationImage::create();
  const graphics::CRectD rect(25, 25, 50, 50);
  element->setRotation(90);
  graphics::CPaintToDC turned(dc, graphics::CMatrix(), *element, rect, rect);
  // Both points lie on the row through the centre (50, 50), 10 to either side. A quarter turn puts
  // them on x = 50, still 20 apart; the absolute value leaves the direction of the turn open.
  graphics::CPointD a = mapped(turned, 40, 50), b = mapped(turned, 60, 50);
  EXPECT_NEAR(a.x, 50, 1e-9);
  EXPECT_NEAR(b.x, 50, 1e-9);
  EXPECT_NEAR(std::abs(a.y - b.y), 20, 1e-9);

  element->setRotation(0);
  element->setMirrored(0, true);
  graphics::CPaintToDC mirrored(dc, graphics::CMatrix(), *element, rect, rect);
  // The y value is reflected about the centre: 50 + (50 - 45) = 55, while x keeps its 40.
  graphics::CPointD m = mapped(mirrored, 40, 45);
  EXPECT_NEAR(m.x, 40, 1e-9);
  EXPECT_NEAR(m.y, 55, 1e-9);
}

TEST(PaintMatrixDC, LineEndsAreFloored) {
  Target target(10, 10);
  {
    wxMemoryDC dc(target.bitmap);
    graphics::CPaintMatrixDC painter(dc, graphics::CMatrix());
    painter.setPen(wxPen(*wxWHITE, 1));
    // Rounding would run the line from (0, 1) to (5, 4), flooring from (0, 0) to (4, 4).
    painter.drawLine(0.4, 0.6, 4.9, 4.1);
  }
  wxImage image = target.bitmap.ConvertToImage();
  // From (0, 0) to (4, 4): the diagonal is lit, the pixel beside it is not.
  EXPECT_GT(image.GetRed(0, 0), 0);
  EXPECT_GT(image.GetRed(2, 2), 0);
  EXPECT_EQ(image.GetRed(0, 3), 0);
}

TEST(PaintHint, LeavesOutWhatDoesNotFit) {
  wxImage iconImage(10, 10);
  iconImage.SetRGB(wxRect(0, 0, 10, 10), 0, 255, 0);
  wxBitmap icon(iconImage);
  // Needed only for its height, which sizes the target below.
  wxBitmap* label = graphics::CSkinManager::getInstance()->GetStyledText("Click me!", 1, 200);
  ASSERT_TRUE(label);
  {
    Target low(200, label->GetHeight());
    wxMemoryDC dc(low.bitmap);
    graphics::paintHint(dc, "Click me!", graphics::CRectD(0, 0, 200, label->GetHeight()), false, &icon);
    dc.SelectObject(wxNullBitmap);
    // A target exactly as high as the text gets neither text nor icon.
    EXPECT_EQ(low.inked(), 0);
  }
  {
    // Only the icon, centred.
    Target box(40, 40);
    wxMemoryDC dc(box.bitmap);
    graphics::paintHint(dc, "", graphics::CRectD(0, 0, 40, 40), false, &icon);
    dc.SelectObject(wxNullBitmap);
    wxImage image = box.bitmap.ConvertToImage();
    // The icon has 10 x 10 = 100 pixels. Centred in 40 it starts at (40 - 10) / 2 = 15 and ends at
    // 24, the two corners probed here.
    EXPECT_EQ(box.inked(), 100);
    EXPECT_EQ(image.GetGreen(15, 15), 255);
    EXPECT_EQ(image.GetGreen(24, 24), 255);
  }
}

} // namespace

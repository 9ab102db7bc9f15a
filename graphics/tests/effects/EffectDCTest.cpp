#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "graphics/effects/BidiRuns.h"
#include "graphics/effects/TEffectDC.h"
#include "graphics/effects/TEffectGraphicsContext.h"
#include "support/WxTestSupport.h"

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using graphics::CGCEffectDC;
using graphics::CMemoryEffectDC;

struct Canvas {
  explicit Canvas(int w = 60, int h = 40, const wxColour& fill = *wxBLACK) : bitmap(w, h, 24) {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(fill));
    dc.Clear();
  }
  wxImage image() const { return bitmap.ConvertToImage(); }
  wxBitmap bitmap;
};

wxColour pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

int countNot(const wxImage& image, const wxColour& background) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (pixel(image, x, y) != background) ++n;
  return n;
}

TEST(EffectDC, GreyModeTurnsPensBrushesAndTextsToTheirLuminance) {
  Canvas canvas;
  {
    CMemoryEffectDC dc(canvas.bitmap);
    dc.setGreyMode(true);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    dc.DrawRectangle(0, 0, 10, 10);
    dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    dc.DrawRectangle(10, 0, 10, 10);
    dc.SetPen(wxPen(wxColour(255, 0, 0), 3));
    dc.DrawLine(0, 20, 30, 20);
    dc.SetTextForeground(wxColour(255, 0, 0));
    EXPECT_EQ(dc.GetTextForeground(), wxColour(76, 76, 76));
  }
  wxImage image = canvas.image();
  EXPECT_EQ(pixel(image, 5, 5), wxColour(76, 76, 76));
  EXPECT_EQ(pixel(image, 15, 5), wxColour(255, 255, 255));
  EXPECT_EQ(pixel(image, 15, 20), wxColour(76, 76, 76));
}

TEST(EffectDC, MaskModeDrawsWhiteKeepingPenWidthAndDashes) {
  wxDash dashes[] = {4, 4};
  wxPen pen(wxColour(0, 0, 255), 3, wxPENSTYLE_USER_DASH);
  pen.SetDashes(2, dashes);
  pen.SetCap(wxCAP_BUTT);
  Canvas plain(80, 20), masked(80, 20);
  {
    wxMemoryDC dc(plain.bitmap);
    dc.SetPen(pen);
    dc.DrawLine(0, 10, 80, 10);
  }
  {
    CMemoryEffectDC dc(masked.bitmap);
    dc.setMaskMode(true);
    dc.SetPen(pen);
    EXPECT_EQ(dc.GetPen().GetWidth(), 3);
    EXPECT_EQ(dc.GetPen().GetStyle(), wxPENSTYLE_USER_DASH);
    dc.DrawLine(0, 10, 80, 10);
  }
  wxImage a = plain.image(), b = masked.image();
  int drawn = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) {
      bool inked = pixel(a, x, y) != *wxBLACK;
      ASSERT_EQ(inked, pixel(b, x, y) != *wxBLACK) << x << "," << y;
      if (inked) {
        // The same coverage as the blue line, in white (dash ends may be partial).
        wxColour c = pixel(b, x, y);
        EXPECT_TRUE(c.Red() == c.Green() && c.Green() == c.Blue() && c.Red() == pixel(a, x, y).Blue())
            << x << "," << y << " " << c.GetAsString();
        if (pixel(a, x, y) == wxColour(0, 0, 255)) ++drawn;
      }
    }
  // Three rows of dashes, half of the line.
  EXPECT_GT(drawn, 80);
  EXPECT_LT(drawn, 3 * 80);
}

TEST(EffectDC, AFixedPenAndBrushIgnoreLaterSelections) {
  Canvas canvas;
  {
    CMemoryEffectDC dc(canvas.bitmap);
    wxPen green(wxColour(0, 255, 0), 1);
    wxBrush blue(wxColour(0, 0, 255));
    dc.setFixedPen(&green);
    dc.setFixedBrush(&blue);
    EXPECT_TRUE(dc.hasFixedPen());
    dc.SetPen(wxPen(wxColour(255, 0, 0), 1));
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    dc.DrawRectangle(0, 0, 20, 20);
    // An anti-aliased DC over it takes the fixing over.
    CGCEffectDC gc(dc);
    EXPECT_TRUE(gc.hasFixedPen());
    EXPECT_EQ(gc.getPen().GetColour(), wxColour(0, 255, 0));
    gc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    EXPECT_EQ(gc.getBrush().GetColour(), wxColour(0, 0, 255));
  }
  wxImage image = canvas.image();
  EXPECT_EQ(pixel(image, 0, 10), wxColour(0, 255, 0));
  EXPECT_EQ(pixel(image, 10, 10), wxColour(0, 0, 255));
}

TEST(EffectDC, MaskModeBitmapsBecomeCoverage) {
  wxImage masked(4, 1);
  masked.SetRGB(wxRect(0, 0, 4, 1), 10, 200, 30);
  masked.SetRGB(1, 0, 255, 0, 255);
  masked.SetMaskColour(255, 0, 255);
  wxImage opaque(3, 3);
  opaque.SetRGB(wxRect(0, 0, 3, 3), 30, 30, 30);
  Canvas canvas(20, 10);
  {
    CMemoryEffectDC dc(canvas.bitmap);
    dc.setMaskMode(true);
    dc.DrawBitmap(wxBitmap(masked), 0, 0, true);
    dc.DrawBitmap(wxBitmap(opaque), 10, 5, false);
  }
  wxImage image = canvas.image();
  EXPECT_EQ(pixel(image, 0, 0), *wxWHITE);
  EXPECT_EQ(pixel(image, 1, 0), *wxBLACK);
  EXPECT_EQ(pixel(image, 3, 0), *wxWHITE);
  EXPECT_EQ(pixel(image, 11, 6), *wxWHITE);
  EXPECT_EQ(pixel(image, 10, 5), *wxWHITE);
  EXPECT_EQ(pixel(image, 13, 8), *wxBLACK);
}

TEST(EffectDC, FontCachingSelectsEveryOtherSizeAndWeightOfAFace) {
  Canvas canvas;
  CMemoryEffectDC dc(canvas.bitmap);
  wxFont small(wxFontInfo(10).FaceName("DejaVu Sans"));
  wxFont large(wxFontInfo(20).FaceName("DejaVu Sans"));
  wxFont bold(wxFontInfo(20).FaceName("DejaVu Sans").Bold());
  dc.SetFont(small);
  dc.setFontCaching(true);
  dc.SetFont(large);
  EXPECT_EQ(dc.GetFont().GetPointSize(), 20);
  dc.SetFont(bold);
  EXPECT_EQ(dc.GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  dc.SetFont(large);
  EXPECT_EQ(dc.GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
  dc.setFontCaching(false);
  dc.SetFont(small);
  EXPECT_EQ(dc.GetFont().GetPointSize(), 10);
}

TEST(EffectDC, CircleTextBelowRadius15IsFullAndDrawsNothing) {
  for (double radius : {14.0, 40.0}) {
    Canvas canvas(120, 120);
    bool full = false;
    {
      CMemoryEffectDC dc(canvas.bitmap);
      dc.SetFont(wxFont(wxFontInfo(9).FaceName("DejaVu Sans")));
      dc.SetTextForeground(*wxWHITE);
      dc.setCircleText(true, 0);
      dc.setCircleCentre({60, 60});
      dc.setCircleRadius(radius);
      dc.setCircleAngle(0);
      dc.DrawText("Round", 0, 0);
      full = dc.isCircleFull();
      EXPECT_EQ(dc.getCircleAngle() > 0, radius > 15);
    }
    int inked = countNot(canvas.image(), *wxBLACK);
    if (radius < 15) {
      EXPECT_TRUE(full);
      EXPECT_EQ(inked, 0);
    } else {
      EXPECT_FALSE(full);
      EXPECT_GT(inked, 20);
    }
  }
}

TEST(EffectDC, HaloOutlinesTextOfTheHaloColour) {
  Canvas canvas(80, 30, *wxWHITE);
  {
    CMemoryEffectDC dc(canvas.bitmap);
    dc.SetFont(wxFont(wxFontInfo(14).FaceName("DejaVu Sans").Bold()));
    dc.setHalo(true, *wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText("HH", 4, 4);
  }
  wxImage image = canvas.image();
  int halo = 0, other = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      wxColour c = pixel(image, x, y);
      if (c == wxColour(127, 127, 127)) ++halo;
      else if (c != *wxWHITE && !(c.Red() == c.Green() && c.Green() == c.Blue())) ++other;
    }
  EXPECT_GT(halo, 10);
  EXPECT_EQ(other, 0);
}

TEST(EffectDC, TextWithoutAntialiasHasOnlyTwoColours) {
  Canvas canvas(80, 30);
  {
    CMemoryEffectDC dc(canvas.bitmap);
    dc.SetFont(wxFont(wxFontInfo(14).FaceName("DejaVu Sans")));
    dc.SetTextForeground(*wxWHITE);
    dc.setTextAntialias(false);
    dc.DrawText("Sample", 2, 2);
  }
  wxImage image = canvas.image();
  int white = 0, between = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      wxColour c = pixel(image, x, y);
      if (c == *wxWHITE) ++white;
      else if (c != *wxBLACK) ++between;
    }
  EXPECT_GT(white, 20);
  EXPECT_EQ(between, 0);
}

// The outline is the text grown by one pixel each way, under the text; an
// empty line takes no room.
TEST(EffectDC, OutlinedTextIsTheTextGrownByOnePixelUnderTheText) {
  const wxFont font(wxFontInfo(14).FaceName("DejaVu Sans"));
  Canvas outlined(80, 60), plain(80, 60);
  {
    CMemoryEffectDC dc(outlined.bitmap);
    dc.SetFont(font);
    dc.setTextAntialias(false);
    dc.drawOutlinedText("Ab\n\nQ", 5, 4, *wxWHITE, wxColour(255, 0, 0));
  }
  {
    CMemoryEffectDC dc(plain.bitmap);
    dc.SetFont(font);
    dc.setTextAntialias(false);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText("Ab", 5, 4);
    dc.DrawText("Q", 5, 4 + dc.GetTextExtent("Ab").GetHeight());
  }
  wxImage got = outlined.image(), text = plain.image();
  auto inked = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < text.GetWidth() && py < text.GetHeight() && pixel(text, px, py) == *wxWHITE)
          return true;
      }
    return false;
  };
  int mismatches = 0, red = 0;
  for (int y = 0; y < got.GetHeight(); ++y)
    for (int x = 0; x < got.GetWidth(); ++x) {
      wxColour want = pixel(text, x, y) == *wxWHITE ? *wxWHITE : inked(x, y) ? wxColour(255, 0, 0) : *wxBLACK;
      if (pixel(got, x, y) != want) ++mismatches;
      if (want == wxColour(255, 0, 0)) ++red;
    }
  EXPECT_GT(red, 20);
  EXPECT_EQ(mismatches, 0);
}

TEST(EffectGraphicsContext, MaskModeDrawsAlphaAsWhiteCoverage) {
  wxImage source(2, 1);
  source.SetRGB(wxRect(0, 0, 2, 1), 0, 0, 255);
  source.InitAlpha();
  source.SetAlpha(0, 0, 255);
  source.SetAlpha(1, 0, 0);
  Canvas canvas(10, 10);
  {
    CMemoryEffectDC memory(canvas.bitmap);
    memory.setMaskMode(true);
    CGCEffectDC gc(memory);
    EXPECT_TRUE(gc.isMaskMode());
    auto context = graphics::TEffectGraphicsContext::create(gc);
    ASSERT_TRUE(context);
    context->setInterpolation(wxINTERPOLATION_NONE);
    context->saveState();
    context->setInterpolation(wxINTERPOLATION_BEST);
    context->restoreState();
    EXPECT_EQ(context->getInterpolation(), wxINTERPOLATION_NONE);
    context->drawBitmap(wxBitmap(source, 32), 0, 0, 2, 1);
    gc.flush();
  }
  wxImage image = canvas.image();
  EXPECT_EQ(pixel(image, 0, 0), *wxWHITE);
  EXPECT_EQ(pixel(image, 1, 0), *wxBLACK);
}

TEST(BidiRuns, RightToLeftRunsAreReversedInPlace) {
  // Hebrew alef, bet, gimel between Latin letters.
  wxString text = wxString::FromUTF8("ab\xD7\x90\xD7\x91\xD7\x92" "cd");
  EXPECT_EQ(graphics::reverseRightToLeftRuns(text), wxString::FromUTF8("ab\xD7\x92\xD7\x91\xD7\x90" "cd"));
  EXPECT_EQ(graphics::reverseRightToLeftRuns("plain"), "plain");
}

} // namespace

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicDocumentMask.h"
#include "graphics/elements/text/CGraphicText.h"
#include "graphics/paint/CPaintContext.h"

namespace {

using namespace graphics;

veko::P<CGraphicDocument> redSquare(const CRectD& rect) {
  auto doc = CGraphicDocument::create();
  auto square = veko::makeP<CGraphicRectangle>(rect, *wxTRANSPARENT_PEN, wxBrush(wxColour(255, 0, 0)));
  doc->addElement(square.get());
  return doc;
}

struct Probe {
  int x, y;
  bool covered;
};

// Covered pixels are the square's red and opaque; the rest is transparent.
void expectCoverage(const wxBitmap& bitmap, const std::vector<Probe>& probes, const char* label) {
  wxImage image = bitmap.ConvertToImage();
  ASSERT_TRUE(image.HasAlpha()) << label;
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << label << " at " << p.x << "," << p.y);
    if (p.covered) {
      EXPECT_EQ(image.GetAlpha(p.x, p.y), 255);
      EXPECT_EQ(image.GetRed(p.x, p.y), 255);
      EXPECT_EQ(image.GetGreen(p.x, p.y), 0);
    } else {
      EXPECT_EQ(image.GetAlpha(p.x, p.y), 0);
    }
  }
}

TEST(DocumentRender, TheBoxFillsTheBitmapAndAlphaIsWhatIsCovered) {
  auto doc = redSquare({10, 10, 20, 20});
  doc->setContentBox({0, 0, 40, 40});
  auto plain = CGraphicContainer::renderDocumentToBitmap(42, 42, doc.get(), nullptr, false, {1, 1}, 1);
  ASSERT_EQ(plain->GetWidth(), 42);
  expectCoverage(*plain, {{12, 12, true}, {29, 29, true}, {8, 8, false}, {33, 20, false}, {20, 33, false}}, "plain");

  // A box of 20 in a bitmap of 82 x 42 scales by 2 and sits in the middle.
  auto small = redSquare({0, 0, 20, 20});
  auto centred = CGraphicContainer::renderDocumentToBitmap(82, 42, small.get(), nullptr, true, {0, 0}, 1);
  expectCoverage(*centred, {{22, 2, true}, {59, 39, true}, {10, 20, false}, {70, 20, false}, {18, 20, false}},
                 "centred");
}

TEST(DocumentRender, AnEmptyDocumentOrATinyBitmapIsClear) {
  auto empty = CGraphicDocument::create();
  auto clear = CGraphicContainer::renderDocumentToBitmap(10, 10, empty.get(), nullptr, true, {0, 0}, 1);
  expectCoverage(*clear, {{0, 0, false}, {5, 5, false}, {9, 9, false}}, "empty");
  auto square = redSquare({0, 0, 4, 4});
  auto tiny = CGraphicContainer::renderDocumentToBitmap(2, 2, square.get(), nullptr, false, {0, 0}, 1);
  EXPECT_EQ(tiny->GetWidth(), 2);
  expectCoverage(*tiny, {{1, 1, true}}, "tiny");
}

TEST(DocumentRender, AMaskCutsAwayWhereItPaintsBlackOrNothing) {
  auto doc = redSquare({0, 0, 40, 40});
  auto mask = CGraphicDocumentMask::create();
  auto left = veko::makeP<CGraphicRectangle>(CRectD(0, 0, 20, 40), *wxTRANSPARENT_PEN, *wxWHITE_BRUSH);
  mask->addElement(left.get());
  auto masked = CGraphicContainer::renderDocumentToBitmap(42, 42, doc.get(), mask.get(), false, {1, 1}, 1);
  expectCoverage(*masked, {{5, 20, true}, {18, 5, true}, {25, 20, false}, {38, 38, false}}, "masked");

  // Painted on a page, what the mask cuts away keeps the page.
  wxBitmap page(40, 40, 24);
  {
    wxMemoryDC dc(page);
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    CPaintContext context(&dc, nullptr);
    context.matrix = CMatrix::scaling(1, 1);
    context.clipRect = CRectD(0, 0, 40, 40);
    CGraphicContainer::paintMasked(doc.get(), context, mask.get());
  }
  wxImage shown = page.ConvertToImage();
  EXPECT_EQ(wxColour(shown.GetRed(5, 20), shown.GetGreen(5, 20), shown.GetBlue(5, 20)), wxColour(255, 0, 0));
  EXPECT_EQ(wxColour(shown.GetRed(30, 20), shown.GetGreen(30, 20), shown.GetBlue(30, 20)), *wxGREEN);

  // An empty mask lets everything through; the containers stack in order.
  auto empty = CGraphicDocumentMask::create();
  auto other = redSquare({30, 0, 10, 10});
  auto both = CGraphicContainer::renderToBitmap(42, 42, 0, 0, 40, 40, {doc.get(), other.get()},
                                                {mask.get(), empty.get()}, false, {1, 1}, 1);
  expectCoverage(*both, {{5, 20, true}, {35, 5, true}, {35, 30, false}}, "stacked");
}

// What the masked paint must give: the container painted over a copy of the
// page, taken where the mask's shape is not black, the page elsewhere.
wxImage maskedByHand(const wxBitmap& page, CGraphicContainer& content, CGraphicDocumentMask& mask,
                     const CPaintContext& like) {
  const int w = page.GetWidth(), h = page.GetHeight();
  wxBitmap painted(page.ConvertToImage(), 24);
  {
    wxMemoryDC dc(painted);
    CPaintContext context = like.copyWithDC(&dc, nullptr);
    content.paint(context);
  }
  wxBitmap shape(w, h, 24);
  {
    wxMemoryDC dc(shape);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    CPaintContext context = like.copyWithDC(&dc, &mask);
    mask.paint(context);
  }
  wxImage result = page.ConvertToImage(), over = painted.ConvertToImage(), cut = shape.ConvertToImage();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (cut.GetRed(x, y) || cut.GetGreen(x, y) || cut.GetBlue(x, y))
        result.SetRGB(x, y, over.GetRed(x, y), over.GetGreen(x, y), over.GetBlue(x, y));
  return result;
}

TEST(DocumentRender, AMaskedPaintTakesThePaintedPixelsExactlyWhereTheMaskLetsThrough) {
  // Smoothed edges and a half-transparent fill show any blend or rounding
  // that differs from painting over the page itself.
  auto content = CGraphicDocument::create();
  auto back =
      veko::makeP<CGraphicRectangle>(CRectD(-2, -2, 30, 64), *wxTRANSPARENT_PEN, wxBrush(wxColour(30, 90, 200)));
  auto disc = veko::makeP<CGraphicCircle>(CPointD(30, 30), 37, wxPen(wxColour(240, 200, 40)),
                                          wxBrush(wxColour(240, 200, 40, 128)));
  content->addElement(back.get());
  content->addElement(disc.get());
  auto mask = CGraphicDocumentMask::create();
  auto outer = veko::makeP<CGraphicCircle>(CPointD(30, 30), 59, *wxTRANSPARENT_PEN, *wxWHITE_BRUSH);
  auto hole = veko::makeP<CGraphicCircle>(CPointD(30, 30), 21, *wxTRANSPARENT_PEN, *wxBLACK_BRUSH);
  mask->addElement(outer.get());
  mask->addElement(hole.get());

  wxImage stripes(151, 151);
  for (int y = 0; y < 151; ++y)
    for (int x = 0; x < 151; ++x) stripes.SetRGB(x, y, (x * 7) % 256, (y * 5) % 256, ((x + y) / 3) % 2 ? 255 : 0);
  const wxBitmap page(stripes, 24);

  CPaintContext like(nullptr, nullptr);
  like.clipRect = CRectD(0, 0, 151, 151);
  like.viewRect = like.clipRect;
  like.paintMode = 4;
  like.highQuality = true;
  like.matrix = CMatrix::multiply(CMatrix::translation(1.3, 1.7), CMatrix::scaling(2.37, 2.37));
  const wxImage expected = maskedByHand(page, *content, *mask, like);

  // The first paint makes the mask's shape, the second reuses it.
  wxImage shown;
  for (const char* pass : {"first", "again"}) {
    wxBitmap target(stripes, 24);
    {
      wxMemoryDC dc(target);
      CPaintContext context = like.copyWithDC(&dc, nullptr);
      CGraphicContainer::paintMasked(content.get(), context, mask.get());
    }
    shown = target.ConvertToImage();
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 151; ++y)
      for (int x = 0; x < 151; ++x)
        if (shown.GetRed(x, y) != expected.GetRed(x, y) || shown.GetGreen(x, y) != expected.GetGreen(x, y) ||
            shown.GetBlue(x, y) != expected.GetBlue(x, y)) {
          if (!differing++) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << pass << ": first at " << firstX << "," << firstY;
  }
  // The fixture shows both: pixels the content changed and page pixels kept.
  bool changed = false, kept = false;
  for (int y = 0; y < 151; ++y)
    for (int x = 0; x < 151; ++x)
      (shown.GetRed(x, y) == stripes.GetRed(x, y) && shown.GetGreen(x, y) == stripes.GetGreen(x, y) ? kept : changed) =
          true;
  EXPECT_TRUE(changed);
  EXPECT_TRUE(kept);
}

// Content that clips and resets its clip (rich text does) before more is
// drawn, and masks that let nothing or everything through: painted on the
// page, each must give what the mask shows by hand.
TEST(DocumentRender, AMaskedPaintKeepsItsMaskAcrossContentThatClipsAndForEveryShape) {
  auto content = CGraphicDocument::create();
  auto text = veko::makeP<CGraphicText>();
  text->setCenter({20, 15});
  text->setSize({30, 20});
  text->setText("Clipped words over the disc", true);
  content->addElement(text.get());
  auto after = veko::makeP<CGraphicRectangle>(CRectD(-5, -5, 70, 70), *wxTRANSPARENT_PEN,
                                              wxBrush(wxColour(200, 40, 90)));
  content->addElement(after.get());

  auto ring = CGraphicDocumentMask::create();
  ring->addElement(veko::makeP<CGraphicCircle>(CPointD(30, 30), 50, *wxTRANSPARENT_PEN, *wxWHITE_BRUSH).get());
  ring->addElement(veko::makeP<CGraphicCircle>(CPointD(30, 30), 16, *wxTRANSPARENT_PEN, *wxBLACK_BRUSH).get());
  auto allBlack = CGraphicDocumentMask::create();
  allBlack->addElement(veko::makeP<CGraphicRectangle>(CRectD(0, 0, 60, 60), *wxTRANSPARENT_PEN, *wxBLACK_BRUSH).get());
  auto corner = CGraphicDocumentMask::create();
  corner->addElement(veko::makeP<CGraphicRectangle>(CRectD(0, 0, 12, 12), *wxTRANSPARENT_PEN, *wxWHITE_BRUSH).get());

  wxImage grey(121, 121);
  for (int y = 0; y < 121; ++y)
    for (int x = 0; x < 121; ++x) grey.SetRGB(x, y, 90 + (x % 7), 160, 90 + (y % 5));
  const wxBitmap page(grey, 24);
  CPaintContext like(nullptr, nullptr);
  like.clipRect = CRectD(0, 0, 121, 121);
  like.viewRect = like.clipRect;
  like.paintMode = 4;
  like.highQuality = true;
  like.matrix = CMatrix::scaling(2, 2);

  struct SCase {
    const char* name;
    CGraphicDocumentMask* mask;
  };
  for (const SCase& c : {SCase{"ring", ring.get()}, SCase{"all black", allBlack.get()}, SCase{"corner", corner.get()}}) {
    const wxImage expected = maskedByHand(page, *content, *c.mask, like);
    wxBitmap target(grey, 24);
    {
      wxMemoryDC dc(target);
      CPaintContext context = like.copyWithDC(&dc, nullptr);
      CGraphicContainer::paintMasked(content.get(), context, c.mask);
      // What is drawn after the masked paint is not clipped by its mask.
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(*wxBLUE_BRUSH);
      dc.DrawRectangle(118, 118, 3, 3);
    }
    wxImage shown = target.ConvertToImage();
    EXPECT_EQ(wxColour(shown.GetRed(119, 119), shown.GetGreen(119, 119), shown.GetBlue(119, 119)), *wxBLUE) << c.name;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 121; ++y)
      for (int x = 0; x < 121; ++x) {
        if (x >= 118 && y >= 118) continue;
        if (shown.GetRed(x, y) != expected.GetRed(x, y) || shown.GetGreen(x, y) != expected.GetGreen(x, y) ||
            shown.GetBlue(x, y) != expected.GetBlue(x, y)) {
          if (!differing++) firstX = x, firstY = y;
        }
      }
    EXPECT_EQ(differing, 0) << c.name << ": first at " << firstX << "," << firstY;
  }
  // The ring cuts the rectangle drawn after the text away outside it and in the hole.
  wxBitmap target(grey, 24);
  {
    wxMemoryDC dc(target);
    CPaintContext context = like.copyWithDC(&dc, nullptr);
    CGraphicContainer::paintMasked(content.get(), context, ring.get());
  }
  wxImage shown = target.ConvertToImage();
  EXPECT_EQ(wxColour(shown.GetRed(60, 60), shown.GetGreen(60, 60), shown.GetBlue(60, 60)),
            wxColour(grey.GetRed(60, 60), 160, grey.GetBlue(60, 60)));
  EXPECT_EQ(wxColour(shown.GetRed(60, 95), shown.GetGreen(60, 95), shown.GetBlue(60, 95)), wxColour(200, 40, 90));
  EXPECT_EQ(wxColour(shown.GetRed(2, 2), shown.GetGreen(2, 2), shown.GetBlue(2, 2)), wxColour(grey.GetRed(2, 2), 160, grey.GetBlue(2, 2)));
}

} // namespace

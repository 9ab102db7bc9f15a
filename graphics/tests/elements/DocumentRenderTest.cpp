#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicDocumentMask.h"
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

} // namespace

#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicDocumentMask.h"
#include "graphics/paint/CPaintContext.h"

namespace {

using namespace graphics;

TEST(DocumentMask, BuildsOncePerViewAndAgainAfterChanges) {
  auto mask = CGraphicDocumentMask::create();
  auto disc = veko::makeP<CGraphicCircle>(CPointD(20, 20), 30, *wxWHITE_PEN, *wxWHITE_BRUSH);
  mask->addElement(disc.get());
  wxBitmap target(60, 60, 24);
  wxMemoryDC dc(target);
  CPaintContext context(&dc, nullptr);
  context.matrix = CMatrix::scaling(1, 1);
  context.clipRect = CRectD(0, 0, 60, 60);
  wxBitmap* first = mask->getMaskBitmap(context);
  ASSERT_TRUE(first && first->GetMask());
  EXPECT_EQ(mask->getMaskBitmap(context), first);
  EXPECT_EQ(mask->getBuildCount(), 1);
  context.matrix = CMatrix::translation(3, 0);
  mask->getMaskBitmap(context);
  EXPECT_EQ(mask->getBuildCount(), 2);
  context.clipRect = CRectD(0, 0, 80, 60);
  mask->getMaskBitmap(context);
  EXPECT_EQ(mask->getBuildCount(), 3);
  disc->setCenter({25, 25});
  mask->getMaskBitmap(context);
  EXPECT_EQ(mask->getBuildCount(), 4);

  // Through the mask only the disc shows; where nothing painted, nothing does.
  wxBitmap page(80, 60, 24);
  wxMemoryDC out(page);
  out.SetBackground(*wxWHITE_BRUSH);
  out.Clear();
  wxBitmap content(80, 60, 24);
  {
    wxMemoryDC fill(content);
    fill.SetBackground(*wxRED_BRUSH);
    fill.Clear();
  }
  content.SetMask(new wxMask(*mask->getMaskBitmap(context)->GetMask()));
  out.DrawBitmap(content, 0, 0, true);
  out.SelectObject(wxNullBitmap);
  wxImage image = page.ConvertToImage();
  EXPECT_EQ(image.GetRed(28, 28), 255);
  EXPECT_EQ(image.GetGreen(28, 28), 0);
  EXPECT_EQ(image.GetGreen(75, 5), 255);
  mask->removeAll();
}

TEST(DocumentMask, BoxesAreTheLetThroughPixelsKeptUntilTheViewOrAnElementChanges) {
  auto mask = CGraphicDocumentMask::create();
  auto left = veko::makeP<CGraphicRectangle>(CRectD(2, 3, 10, 4), *wxTRANSPARENT_PEN, *wxWHITE_BRUSH);
  auto right = veko::makeP<CGraphicRectangle>(CRectD(20, 5, 6, 6), *wxTRANSPARENT_PEN, *wxWHITE_BRUSH);
  mask->addElement(left.get());
  mask->addElement(right.get());
  wxBitmap target(40, 20, 24);
  wxMemoryDC dc(target);
  CPaintContext context(&dc, nullptr);
  context.matrix = CMatrix::scaling(1, 1);
  context.clipRect = CRectD(0, 0, 40, 20);
  const auto* boxes = mask->getMaskBoxes(context);
  ASSERT_NE(boxes, nullptr);
  // Rows with the same runs share their boxes; a rectangle covers the
  // pixels of its right and bottom edge too.
  using SBox = CGraphicDocumentMask::SBox;
  EXPECT_EQ(*boxes, (std::vector<SBox>{{2, 3, 11, 2}, {2, 5, 11, 3}, {20, 5, 7, 3}, {20, 8, 7, 4}}));
  const int builds = mask->getBuildCount();
  EXPECT_EQ(mask->getMaskBoxes(context), boxes);
  EXPECT_EQ(mask->getBuildCount(), builds);
  // Moved partly out of the view: cut at its top.
  right->setCenter({32, 1});
  boxes = mask->getMaskBoxes(context);
  EXPECT_EQ(mask->getBuildCount(), builds + 1);
  EXPECT_EQ(*boxes, (std::vector<SBox>{{29, 0, 7, 3}, {2, 3, 11, 2}, {29, 3, 7, 2}, {2, 5, 11, 3}}));
}

} // namespace

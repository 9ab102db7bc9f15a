/*
 * Checks that an element tagged "transparent-hit" is picked only where it has painted, and that
 * its mask is painted once and kept until the geometry changes. HalfPainted counts its paint
 * calls, which tells a reused mask from a new one.
 */
#include <gtest/gtest.h>

#include <wx/dc.h>

#include "graphics/paint/CPaintContext.h"
#include "model/TestElements.h"
#include "support/WxTestSupport.h"

namespace {

using namespace graphics;
using graphicstest::TestElement;

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Paints only the left half of its rectangle.
class HalfPainted : public TestElement {
public:
  HalfPainted() : TestElement(GraphicTypeRectangle) {}
  void paint(CPaintContext& context) override {
    ++paints;
    CPointD topLeft = getTopLeft();
    CRectD half = context.matrix.transformRect({topLeft.x, topLeft.y, getSize().x / 2, getSize().y});
    context.dc->SetPen(*wxTRANSPARENT_PEN);
    context.dc->SetBrush(*wxBLACK_BRUSH);
    context.dc->DrawRectangle(half.toWxRect());
  }
  int paints = 0;
};

TEST(HitMask, TransparentHitElementsArePickedOnTheirOpaquePixelsOnly) {
  veko::P<CGraphicDocument> doc = CGraphicDocument::create();
  auto below = TestElement::make(GraphicTypeRectangle, 50, 25, 100, 50);
  veko::P<HalfPainted> top(new HalfPainted, veko::adoptRef);
  top->setCenter({50, 25});
  top->setSize({100, 50});
  top->addTag("transparent-hit");
  doc->addElement(below.get());
  doc->addElement(top.get());
  // There is no DC here, yet paint() draws through context.dc, so the mask code has to supply one.
  CPaintContext context(nullptr, nullptr);
  context.matrix = CMatrix::scaling(2, 2);

  EXPECT_EQ(doc->elementAt(25, 25, context, GraphicFlagNew).get(), top.get());
  // The top element spans x 0 to 100 but paints only up to 50, so 75 falls through to the one
  // below.
  EXPECT_EQ(doc->elementAt(75, 25, context, GraphicFlagNew).get(), below.get());
  EXPECT_EQ(top->paints, 1);
  // Unchanged geometry reuses the mask; outside the box nothing is painted.
  EXPECT_TRUE(top->hitTestPixel(200, 25, context));
  // The result is true where the point passes through: (10, 10) is painted, hence false.
  EXPECT_FALSE(top->hitTestPixel(10, 10, context));
  EXPECT_EQ(top->paints, 1);
  top->setCenter({60, 25});
  // The box now starts at 10 and is painted up to 60, so 20 is covered and 80 is not; one repaint
  // serves both questions.
  EXPECT_FALSE(top->hitTestPixel(20, 25, context));
  EXPECT_TRUE(top->hitTestPixel(80, 25, context));
  EXPECT_EQ(top->paints, 2);
}

} // namespace

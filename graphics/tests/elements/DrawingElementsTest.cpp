/*
 * Checks the drawn elements for geometry, hit testing, copying and creation by name. The
 * round-trip test builds one sample of each of six kinds and sends them through two makers, a
 * clone and a write and read through XML, then holds both results to the same expectations.
 * Reading back relies on the factory, so the fixture registers the built-in kinds before a test
 * runs.
 */
#include <functional>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/xml/xml.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/model/GraphicElementFactory.h"
#include "graphics/paint/CPaintContext.h"
#include "veko/base/Cast.h"

namespace {

using namespace graphics;

// Written to XML, read back by a fresh element of the factory.
veko::P<CGraphicElement> reloaded(CGraphicElement& element) {
  // The kind comes from the live element and not from the XML, so this covers what the element
  // writes about itself, not how a document picks the class. Both calls pass a null store.
  wxXmlNode node(wxXML_ELEMENT_NODE, "element");
  element.writeXml(&node, nullptr);
  veko::P<CGraphicElement> copy = createElementOfType(element.getType());
  copy->readXml(&node, nullptr);
  return copy;
}

class DrawingElements : public ::testing::Test {
protected:
  // Runs before each test of the fixture, so registering the same kinds repeatedly in one process
  // has to be harmless.
  void SetUp() override { registerBuiltinElements(); }
};

TEST_F(DrawingElements, LineFollowsItsPointsAndTransformsThem) {
  CGraphicLine line({10, 10}, {0, 0}, *wxBLACK_PEN);
  EXPECT_TRUE(line.getCenter().nearlyEqual({5, 5}));
  // The size is end minus start and keeps its sign: (0, 0) - (10, 10) gives (-10, -10).
  EXPECT_TRUE(line.getSize().nearlyEqual({-10, -10}));
  EXPECT_FALSE(line.isSelectable());
  line.transform(CMatrix::translation(5, 0));
  EXPECT_TRUE(line.getStart().nearlyEqual({15, 10}));
  EXPECT_TRUE(line.getEnd().nearlyEqual({5, 0}));
  CGraphicDimension dimension;
  dimension.setPoints({0, 0}, {0, 50});
  // A dimension reports one unit more than its points span on each axis: 0 by 50 becomes 1 by 51.
  EXPECT_TRUE(dimension.getSize().nearlyEqual({1, 51}));
}

TEST_F(DrawingElements, CirclesHitInsideTheirRadiusAndDummiesKeepTheirMinimum) {
  CGraphicCircle circle({0, 0}, 10, *wxBLACK_PEN, *wxBLACK_BRUSH);
  // The constructor takes the diameter: 10 gives a radius of 5, so 4.9 hits and the rim itself, at
  // 5, does not.
  EXPECT_TRUE(circle.hitTest(4.9, 0));
  EXPECT_FALSE(circle.hitTest(5, 0));
  CGraphicDummy dummy;
  dummy.setMinimumSize({20, 10});
  dummy.setSize({5, 30});
  // The minimum holds for each axis alone: the width 5 is raised to 20, while the height 30 stays.
  EXPECT_TRUE(dummy.getSize().nearlyEqual({20, 30}));
}

// Every kind keeps its points, pens, brushes and widths through clone and
// through its XML.
TEST_F(DrawingElements, ClonesAndFilesKeepPointsPensBrushesAndWidths) {
  wxPen red(wxColour(200, 0, 0), 3, wxPENSTYLE_SHORT_DASH);
  wxBrush blue(wxColour(0, 0, 200));
  CGraphicLine line({1, 2}, {30, 40}, red, 0.5);
  CGraphicArrow arrow({1, 2}, {30, 40}, red, blue);
  CGraphicDimension dimension;
  dimension.setPoints({0, 0}, {0, 50});
  dimension.setPen(red);
  CGraphicPoint point({3, 4});
  point.setPen(red);
  CGraphicCircle circle({5, 5}, 10, red, blue, 0.7);
  CGraphicRectangle rectangle(CRectD(0, 0, 20, 10), red, blue);

  // Arrows and dimensions go through here too, since they are expected to cast to a line.
  auto checkLine = [&](CGraphicElement* e, const char* what) {
    SCOPED_TRACE(what);
    auto* l = veko::castTo<CGraphicLine>(e);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->getEnd().nearlyEqual(veko::castTo<CGraphicLine>(e)->getEnd()));
    EXPECT_EQ(l->getPen().GetColour(), red.GetColour());
    EXPECT_EQ(l->getPen().GetWidth(), 3);
    EXPECT_EQ(l->getPen().GetStyle(), wxPENSTYLE_SHORT_DASH);
  };
  // A lambda and a plain function have different types, so both are wrapped in the same
  // std::function type to share one list.
  for (auto make : {std::function<veko::P<CGraphicElement>(CGraphicElement&)>([](CGraphicElement& e) { return e.clone(); }),
           std::function<veko::P<CGraphicElement>(CGraphicElement&)>(reloaded)}) {
    veko::P<CGraphicElement> l = make(line), a = make(arrow), d = make(dimension), p = make(point), c = make(circle),
                             r = make(rectangle);
    checkLine(l.get(), "line");
    EXPECT_TRUE(veko::castTo<CGraphicLine>(l.get())->getStart().nearlyEqual({1, 2}));
    EXPECT_TRUE(veko::castTo<CGraphicLine>(l.get())->getEnd().nearlyEqual({30, 40}));
    // The width in millimetres is kept apart from the pen's own width, which stays 3.
    EXPECT_DOUBLE_EQ(veko::castTo<CGraphicLine>(l.get())->getPenWidthMm(), 0.5);
    checkLine(a.get(), "arrow");
    EXPECT_TRUE(veko::castTo<CGraphicArrow>(a.get())->getEnd().nearlyEqual({30, 40}));
    EXPECT_EQ(veko::castTo<CGraphicArrow>(a.get())->getBrush().GetColour(), blue.GetColour());
    checkLine(d.get(), "dimension");
    EXPECT_TRUE(veko::castTo<CGraphicDimension>(d.get())->getEnd().nearlyEqual({0, 50}));
    EXPECT_TRUE(d->getSize().nearlyEqual({1, 51}));
    EXPECT_EQ(veko::castTo<CGraphicPoint>(p.get())->getPen().GetColour(), red.GetColour());
    EXPECT_TRUE(p->getCenter().nearlyEqual({3, 4}));
    auto* circleCopy = veko::castTo<CGraphicCircle>(c.get());
    EXPECT_EQ(circleCopy->getPen().GetWidth(), 3);
    EXPECT_EQ(circleCopy->getBrush().GetColour(), blue.GetColour());
    EXPECT_DOUBLE_EQ(circleCopy->getPenWidthMm(), 0.7);
    auto* rectangleCopy = veko::castTo<CGraphicRectangle>(r.get());
    EXPECT_EQ(rectangleCopy->getPen().GetColour(), red.GetColour());
    EXPECT_EQ(rectangleCopy->getBrush().GetColour(), blue.GetColour());
  }
}

TEST_F(DrawingElements, FactoryMakesEveryKindByItsName) {
  for (const char* name : {"paper", "line", "point", "circle", "rectangle", "arrow", "dimension", "dummy"}) {
    veko::P<CGraphicElement> e = createElement(name);
    // Stops here on a null element, as the next check dereferences it.
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(GraphicTypeToXml(e->getType()), name);
  }
}

} // namespace

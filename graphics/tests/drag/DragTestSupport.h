#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "graphics/components/drag/CDragInfos.h"
#include "graphics/model/CGraphicContainer.h"
#include "model/TestElements.h"

namespace dragtest {

namespace g = graphics;
namespace gc = graphics::components;

using graphicstest::TestElement;

// A plain element with its centre and size, added to the document.
inline veko::P<TestElement> addBox(g::CGraphicContainer& doc, double x, double y, double w, double h,
                                   bool selected = false) {
  auto e = TestElement::make(g::GraphicTypeImage, x + w / 2, y + h / 2, w, h);
  e->setSelected(selected);
  doc.addElement(e.get());
  return e;
}

// An element that reports any rotation, also fractions of a degree.
class TurnedElement : public TestElement {
public:
  TurnedElement(double degrees) : TestElement(g::GraphicTypeImage), degrees(degrees) { setSize({10, 10}); }
  double getRotation() override { return degrees; }
  double degrees;
};

// Drag infos over the document with the selected elements as dragged ones.
inline veko::P<gc::CDragInfos> infosFor(g::CGraphicContainer& doc) {
  auto infos = gc::CDragInfos::create();
  infos->setContainer(&doc);
  for (int i = 0; i < doc.getElementCount(); ++i)
    if (doc.getElement(i)->isSelected()) infos->addElement(doc.getElement(i).get());
  return infos;
}

} // namespace dragtest

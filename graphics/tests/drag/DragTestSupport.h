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

#include <algorithm>

#include "graphics/components/IEditor.h"
#include "graphics/components/seams/ModifierKeys.h"

namespace dragtest {

using Keys = gc::seams::ModifierKeys;
inline constexpr Keys NoKeys{};
inline constexpr Keys Shift{true, false, false};
inline constexpr Keys Alt{false, true, false};
inline constexpr Keys Control{false, false, true};
inline constexpr Keys AltControl{false, true, true};
inline constexpr Keys ControlShift{true, false, true};

// Keeps a selection as the editor does: flags follow the list.
class FakeEditor : public gc::IEditor {
public:
  int32_t getGuideLineCount() override { return 0; }
  void addGuideLine(gc::CGuideLine*) override {}
  void removeGuideLine(gc::CGuideLine*) override {}
  veko::P<gc::CGuideLine> getGuideLine(int32_t) override { return nullptr; }
  void setSelection(const gc::ElementList& list, bool) override {
    for (const auto& e : selection)
      if (std::find(list.begin(), list.end(), e) == list.end()) e->setSelected(false);
    selection = list;
    for (const auto& e : selection) e->setSelected(true);
    ++setCalls;
  }
  gc::ElementList getSelection() override { return selection; }

  gc::ElementList selection;
  int setCalls = 0;
};

// Identity matrix: view pixels are document units, tolerance 4 units.
inline const g::CMatrix Identity;

} // namespace dragtest

#pragma once

#include "ced/print/CPrintout.h"
#include "graphics/components/controls/CGraphicButtonDocument.h"

namespace ced {

// The preview's button on an empty place: a click moves the design of the
// source place here.
class CGraphicButtonSwap : public graphics::components::CGraphicButtonDocument {
public:
  veko::P<CPrintoutItem> getSource() const { return source; }
  void setSource(CPrintoutItem* item) { source = item; }
  veko::P<CPrintoutItem> getTarget() const { return target; }
  void setTarget(CPrintoutItem* item) { target = item; }
  // Source and target exchange their designs.
  void swap();

private:
  veko::P<CPrintoutItem> source;
  veko::P<CPrintoutItem> target;
};

} // namespace ced

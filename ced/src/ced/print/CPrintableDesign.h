#pragma once

#include "ced/format/CSheetItemFormat.h"
#include "graphics/model/CGraphicContainer.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

// What printing needs of a designed item: the item format it was designed
// for and its graphic document, both held by the design (borrowed pointers:
// the layout asks for them once per design and place). The designed items
// of a project are these.
class CPrintableDesign : public veko::CObject {
public:
  virtual CSheetItemFormat* getItemFormat() const = 0;
  virtual graphics::CGraphicDocument* getDocument() const = 0;
};

} // namespace ced

#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace graphics {

class CGraphicContainer;

// What containers need of a mirror element: the list of elements it shows,
// which deep copies and replacements carry over to the new elements.
class IMirrorSource : public virtual veko::IBase {
public:
  // Null when the mirror shows nothing.
  virtual veko::P<CGraphicContainer> getSourceList() = 0;
  virtual void setSourceList(CGraphicContainer* list) = 0;
};

} // namespace graphics

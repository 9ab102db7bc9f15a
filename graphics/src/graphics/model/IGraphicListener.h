#pragma once

#include "veko/base/CObject.h"

namespace graphics {

class CGraphicBase;

// Told when an element's centre, size, rotation or visibility change.
class IGraphicListener : public veko::CObject {
public:
  virtual void onGraphicChanged(CGraphicBase* element) = 0;
};

} // namespace graphics

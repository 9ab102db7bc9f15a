#pragma once

#include "graphics/paint/CPaintContext.h"
#include "veko/base/IBase.h"

namespace graphics::components {

class IView;

// Draws one layer of a view by itself.
class IPainter : public virtual veko::IBase {
public:
  virtual void paint(IView* view, CPaintContext& context) = 0;
};

} // namespace graphics::components

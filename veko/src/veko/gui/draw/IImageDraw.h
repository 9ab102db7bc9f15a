#pragma once

#include "veko/gui/draw/IDraw.h"

namespace veko::gui {

// A surface that paints into an image of its own (IWindowSystem::
// createImageDraw makes one cleared to transparent black).
class IImageDraw : public virtual IDraw {
public:
  virtual P<IImage> getImage() = 0;
};

} // namespace veko::gui

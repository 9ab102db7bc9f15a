#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::gui {

struct SMaskSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The shape that a frame window keeps: one byte per pixel, rows from the
// top, each row `width` bytes without padding; a byte other than 0 marks a
// pixel inside the shape.
class IShapeMask : public virtual IBase {
public:
  // Writes the size into `out` and returns &out.
  virtual SMaskSize* getSize(SMaskSize& out) = 0;
  // width x height bytes.
  virtual const uint8_t* getPixels() = 0;
};

} // namespace veko::gui

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/gui/Geometry.h"

namespace veko::gui {

// A one-byte-per-pixel mask: width x height bytes, row y starting at byte
// y * width; a byte other than 0 is a set pixel.
class IMask : public virtual IBase {
public:
  virtual SSize getSize() = 0;
  virtual const uint8_t* getData() = 0;
};

// The shape of a frame window.
class IWindowMask : public virtual IMask {
public:
  // True when the shape must be (re)applied for a window of that size.
  virtual bool prepareForSize(const SSize& windowSize) = 0;
};

} // namespace veko::gui

#pragma once

#include "veko/gui/Geometry.h"

namespace veko::gui::win32 {

// A rectangle shifted by a drawing origin, into the surface's own pixels.
inline CRect movedRect(const CRect& r, const SPoint& by) {
  return {r.x + by.x, r.y + by.y, r.width, r.height};
}

} // namespace veko::gui::win32

#pragma once

#include <cstdint>

namespace veko {

// An integer rectangle, a plain value.
struct CRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  // The overlap; the all-zero rectangle when there is none.
  CRect intersection(const CRect& other) const;
  // True when both axes overlap; rectangles that only touch do not.
  bool intersects(const CRect& other) const;

  bool operator==(const CRect&) const = default;
};

} // namespace veko

/*
 * Computes the common part of two rectangles, or just tests for one, handling each axis by itself.
 */
#include "veko/values/CRect.h"

namespace veko {

namespace {

// One axis of intersects: this span [a, a + aLength) against [b, b + bLength).
bool axisOverlaps(int32_t a, int32_t aLength, int32_t b, int32_t bLength) {
  int32_t aLast = a + aLength - 1;
  int32_t bLast = b + bLength - 1;
  if (b < a && b + bLength <= a) return false;
  // Spans that only touch do not overlap: 0 to 10 against 10 to 15 has aLast = 9, and 10 <= 9
  // fails.
  return bLast <= aLast || b <= aLast;
}

} // namespace

CRect CRect::intersection(const CRect& other) const {
  CRect r = *this;
  if (x < other.x) {
    r.x = other.x;
    r.width = x + width - other.x;
  }
  if (y < other.y) {
    r.y = other.y;
    r.height = y + height - other.y;
  }
  // Measured from r.x, which may have moved above: x 0, width 10 against x 5, width 2 gives 7 - 5
  // = 2.
  if (other.x + other.width < x + width) r.width = other.x + other.width - r.x;
  if (other.y + other.height < y + height) r.height = other.y + other.height - r.y;
  if (r.width <= 0 || r.height <= 0) return CRect{};
  return r;
}

bool CRect::intersects(const CRect& other) const {
  return axisOverlaps(x, width, other.x, other.width) && axisOverlaps(y, height, other.y, other.height);
}

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/P.h"

namespace veko::gui {

// Whether a 32-bit image of this size fits the block an RGBA image can
// hold (at most 2 GiB): codecs ask before they allocate for a file's header.
inline bool fitsRGBAImage(int64_t width, int64_t height) {
  // Divided, not multiplied: two sides of 31 bits overflow a 64-bit product.
  return width >= 0 && height >= 0 && width <= INT32_MAX && height <= INT32_MAX &&
         (height == 0 || width <= INT32_MAX / 4 / height);
}

// The most pixels a codec unpacks one file into: a header claims sizes its
// file never fills, and a drawing renders at any size it names. A setting
// of the process, 64 Mpixel unless set; codecs check it on the header's
// size before they allocate.
inline constexpr int64_t DefaultImagePixelLimit = int64_t{64} << 20;
int64_t getImagePixelLimit();
void setImagePixelLimit(int64_t pixels);
inline bool withinImagePixelLimit(int64_t width, int64_t height) {
  return fitsRGBAImage(width, height) && width * height <= getImagePixelLimit();
}

class CRGBAImage;

// A transparent R, G, B, A image in a zeroed block straight from the
// allocator: fresh pages need no clearing pass, so a codec that paints the
// whole image pays for its pixels once. CInvalidArgError beyond the limit.
P<CRGBAImage> createClearRGBAImage(int32_t width, int32_t height);

} // namespace veko::gui

#pragma once

#include <cstdint>

#include "veko/gui/image/IImageScan.h"

namespace veko::gui {

// Merging the lines of a scan of 4-byte pixels (alpha in the top byte, the
// other three bytes colours treated alike, not premultiplied) into rows of
// a destination of the same layout. Each of the height rows first moves the
// scan with nextLine and reads width pixels from column sourceX of its
// line; the destination's rows are destinationStride bytes apart. A scan
// that runs out of lines ends the routine with false; rows already merged
// stay merged. The opacity is clamped to 0..1; at 1 the effective alpha of a
// source pixel is its own, else its alpha times the opacity, truncated.

// Copy when allowed at full opacity, else blend over an opaque destination
// or over one with alpha.
bool composeScanRows(uint8_t* destination, int32_t destinationStride, IImageScan& source, int32_t sourceX,
                     int32_t width, int32_t height, double opacity, bool destinationOpaque, bool copyAllowed);

// The bytes unchanged, alpha included.
bool copyScanRows(uint8_t* destination, int32_t destinationStride, IImageScan& source, int32_t sourceX, int32_t width,
                  int32_t height);

// D = (S * T[a] + D * T[255 - a]) / 65536 per colour byte with the opacity
// table T; the alpha byte becomes 255.
bool blendScanOverOpaque(uint8_t* destination, int32_t destinationStride, IImageScan& source, int32_t sourceX,
                         int32_t width, int32_t height, double opacity);

// The non-premultiplied "over" with the effective alpha a and the
// destination's alpha d (both as fractions of 255): alpha a + d (1 - a),
// colour (S a + D d (1 - a)) / that alpha, all 0 when it is 0. Over alpha 0
// the source comes out unchanged; over alpha 255 the result is that of
// blendScanOverOpaque.
bool blendScanOverAlpha(uint8_t* destination, int32_t destinationStride, IImageScan& source, int32_t sourceX,
                        int32_t width, int32_t height, double opacity);

// One row of each, for callers that hold the lines themselves.
void blendRowOverOpaque(uint8_t* destination, const uint8_t* source, int32_t width, double opacity);
void blendRowOverAlpha(uint8_t* destination, const uint8_t* source, int32_t width, double opacity);
// The plain per-pixel formula of blendRowOverOpaque: the reference its
// vector path equals byte for byte.
void blendRowOverOpaqueScalar(uint8_t* destination, const uint8_t* source, int32_t width, double opacity);
// Its SSE2 path alone, at full opacity (the row routine takes AVX2 where the
// processor has it).
void blendRowOverOpaqueSse2(uint8_t* destination, const uint8_t* source, int32_t width);

} // namespace veko::gui

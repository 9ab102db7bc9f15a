/*
 * Scales a picture of 4-byte pixels into the width x height rectangle at (x, y) of a destination
 * buffer, by nearest pixel or by bilinear blending. Both functions step through the source in
 * fixed point, row by row, and leave bytes outside the rectangle untouched. Strides are in bytes,
 * and the rectangle must lie inside the destination.
 */
#include "freeimage/ResizeKernels.h"

#include <cstring>

namespace freeimage {

namespace {

const uint8_t* pixel(const uint8_t* row0, int64_t stride, int64_t row, int64_t column) {
  return row0 + row * stride + column * 4;
}

} // namespace

void resizeNearest(const uint8_t* source, int32_t sw, int32_t sh, int32_t ss, uint8_t* destination, int32_t x,
                   int32_t y, int32_t width, int32_t height, int32_t ds) {
  // Maps the first and last output pixels to the first and last source pixels: 4 columns into 2
  // step by 3 * 65536, reading columns 0 and 3. Truncation can end a little short.
  int32_t stepX = width > 1 ? ((sw * 65536) - 65536) / (width - 1) : 0;
  int32_t stepY = height > 1 ? ((sh * 65536) - 65536) / (height - 1) : 0;
  uint32_t accY = 0;
  for (int32_t r = 0; r < height; ++r) {
    uint32_t sourceRow = accY / 65536;
    uint8_t* out = destination + static_cast<int64_t>(y + r) * ds + static_cast<int64_t>(x) * 4;
    uint32_t accX = 0;
    for (int32_t c = 0; c < width; ++c) {
      std::memcpy(out + c * 4, pixel(source, ss, sourceRow, accX / 65536), 4);
      accX += static_cast<uint32_t>(stepX);
    }
    accY += static_cast<uint32_t>(stepY);
  }
}

void resizeBilinear(const uint8_t* source, int32_t sw, int32_t sh, int32_t ss, uint8_t* destination, int32_t x,
                    int32_t y, int32_t width, int32_t height, int32_t ds) {
  const int64_t one = int64_t(1) << 20;
  int64_t stepX = width > 1 ? (sw * one - one) / (width - 1) : 0;
  int64_t stepY = height > 1 ? (sh * one - one) / (height - 1) : 0;
  int64_t row = 0;
  int64_t fractionY = 0;
  for (int32_t r = 0; r < height; ++r) {
    // On the last source row the lower neighbour is that row itself, so nothing is read below it.
    int64_t next = row + 1 < sh ? row + 1 : sh - 1;
    auto wy = static_cast<uint32_t>(fractionY / 8192);
    uint32_t wc = 128 - wy;
    uint8_t* out = destination + static_cast<int64_t>(y + r) * ds + static_cast<int64_t>(x) * 4;
    int64_t column = 0;
    int64_t fractionX = 0;
    uint32_t u = 0, t = 128;
    auto blend = [&](uint8_t* target, int64_t left, int64_t right) {
      const uint8_t* a = pixel(source, ss, row, left);
      const uint8_t* b = pixel(source, ss, row, right);
      const uint8_t* c = pixel(source, ss, next, left);
      const uint8_t* d = pixel(source, ss, next, right);
      for (int k = 0; k < 4; ++k) {
        // t + u and wc + wy are each 128, so the four weights total 16384 and the quotient stays
        // within a byte.
        target[k] = static_cast<uint8_t>((a[k] * t * wc + b[k] * u * wc + c[k] * t * wy + d[k] * u * wy) / 16384);
      }
    };
    for (int32_t i = 0; i + 1 < width; ++i) {
      int64_t right = sw > 1 ? (column + 1 < sw ? column + 1 : sw - 1) : column;
      blend(out + i * 4, column, right);
      fractionX += stepX;
      column += fractionX / one;
      fractionX &= one - 1;
      u = static_cast<uint32_t>(fractionX / 8192);
      t = 128 - u;
    }
    // With 2 columns into 4, three steps of 349525 leave column 0 and u = 127, so the right
    // neighbour gets 127/128.
    if (width >= 1) blend(out + (width - 1) * 4, column < sw ? column : sw - 1, sw - 1);
    fractionY += stepY;
    row += fractionY / one;
    if (row > sh - 1) row = sh - 1;
    fractionY &= one - 1;
  }
}

} // namespace freeimage

#pragma once

#include <cstdint>

namespace veko::gui {

// Resampling of 4-byte pixels, every byte an independent channel, from a
// whole source block into a rectangle of a destination block. Strides are
// signed byte counts from row 0.
void resizeNearest(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                   uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height, int32_t destinationStride);
void resizeBilinear(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                    uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height, int32_t destinationStride);
// Its plain per-pixel form: the reference the vector path equals byte for byte.
void resizeBilinearScalar(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                          uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t destinationStride);
// Gamma-correct: area averaging when either axis shrinks, a Lanczos window
// otherwise, both over linearised values, in single precision.
void resizeGamma(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride,
                 uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height, int32_t destinationStride);

// The kernel of a scaling mode: 0 nearest neighbour, 1 bilinear, 2 gamma-correct;
// any other mode writes nothing.
void resizePixels(int32_t mode, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
                  int32_t sourceStride, uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t destinationStride);

} // namespace veko::gui

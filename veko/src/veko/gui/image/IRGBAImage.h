#pragma once

#include <cstdint>

#include "veko/gui/image/IImage.h"
#include "veko/gui/image/IRGBAPixelFormat.h"

namespace veko::gui {

// Scaling modes of IRGBAImage::resize.
enum EScalingMode : int32_t {
  ScaleNearest = 0,
  ScaleBilinear = 1,
  // Gamma-correct: area averaging when shrinking, a Lanczos window when enlarging.
  ScaleGammaCorrect = 2,
};

// An in-memory bitmap of packed pixels in one RGBA pixel format, not
// premultiplied. Row r starts at getFirstRow() + r * getStride(); a
// negative stride stores the rows bottom-up in the block. The platform
// layer's icons use the DIB layout: bytes blue, green, red, alpha, so a
// pixel value reads 0xAARRGGBB.
class IRGBAImage : public virtual IImage {
public:
  virtual P<IRGBAPixelFormat> getRGBAPixelFormat() = 0;
  // The start of the pixel block and its size in bytes (|stride| * height).
  virtual const uint8_t* getBuffer() const = 0;
  virtual uint8_t* getBuffer() = 0;
  virtual int32_t getBufferSize() const = 0;
  // Every pixel the colour (red in bits 0..7, green 8..15, blue 16..23;
  // the top byte is ignored) at the opacity, clamped to 0..1. The image is
  // opaque afterwards exactly when the opacity is 1.
  virtual void fill(uint32_t colour, double opacity) = 0;
  // Every pixel's alpha, the colours kept; opacity clamped to 0..1.
  virtual void setOpacity(double opacity) = 0;
  // The first byte of row 0.
  virtual const uint8_t* getFirstRow() const = 0;
  virtual uint8_t* getFirstRow() = 0;
  // Sets the opaque flag without looking at the pixels.
  virtual void setOpaque(bool opaque) = 0;
  // Recomputes the opaque flag from the pixels and answers it.
  virtual bool updateOpaque() = 0;
  virtual int32_t getStride() const = 0;
  // Reverses every row.
  virtual void mirrorHorizontally() = 0;
  // Turns the image upside down by moving row 0 and negating the stride; no
  // pixel moves. Scans made before are invalid afterwards.
  virtual void flipVertically() = 0;
  // Resamples 4-byte pixels into a new top-down block of the new size with a
  // scaling mode (EScalingMode). An unknown mode throws CError "unknown
  // scaling mode", and other pixel sizes or a negative size throw
  // CInvalidArgError, leaving the image as it was; scans made before are
  // invalid afterwards.
  virtual void resize(int32_t width, int32_t height, int32_t mode) = 0;
  // The pixel value (little-endian, (bits per pixel + 7) / 8 bytes; in the
  // DIB layout 0xAARRGGBB); coordinates outside the image throw
  // CInvalidArgError.
  virtual uint32_t getPixel(int32_t x, int32_t y) const = 0;
  virtual void setPixel(int32_t x, int32_t y, uint32_t value) = 0;
};

} // namespace veko::gui

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::gui {

// An in-memory bitmap of 32-bit pixels in the device-independent layout:
// the bytes of a pixel are blue, green, red, alpha (read as a little-endian
// value, 0xAARRGGBB), not premultiplied. Row r starts at getFirstRow() +
// r * getStride(); a negative stride stores the rows bottom-up in the block.
class IRGBAImage : public virtual IBase {
public:
  virtual void getSize(int32_t& width, int32_t& height) const = 0;
  virtual int32_t getWidth() const = 0;
  virtual int32_t getHeight() const = 0;
  // The start of the pixel block and its size in bytes (|stride| * height).
  virtual const uint8_t* getBuffer() const = 0;
  virtual uint8_t* getBuffer() = 0;
  virtual int32_t getBufferSize() const = 0;
  // The first byte of row 0.
  virtual const uint8_t* getFirstRow() const = 0;
  virtual uint8_t* getFirstRow() = 0;
  virtual int32_t getStride() const = 0;
  // A pixel as 0xAARRGGBB; coordinates outside the image throw
  // CInvalidArgError.
  virtual uint32_t getPixel(int32_t x, int32_t y) const = 0;
  virtual void setPixel(int32_t x, int32_t y, uint32_t argb) = 0;
};

} // namespace veko::gui

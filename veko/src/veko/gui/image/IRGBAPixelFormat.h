#pragma once

#include <cstdint>

#include "veko/gui/image/IPixelFormat.h"

namespace veko::gui {

// Packed pixels of (bits per pixel + 7) / 8 bytes, read as an unsigned
// little-endian value; channel c is (value >> offset) masked to its width.
// Channels are 0 red, 1 green, 2 blue, 3 alpha; a width of 0 is an absent
// channel. Pixels are not premultiplied.
class IRGBAPixelFormat : public virtual IPixelFormat {
public:
  enum EChannel : int32_t { Red = 0, Green = 1, Blue = 2, Alpha = 3 };

  virtual int32_t getBitsPerPixel() const = 0;
  virtual int32_t getRedBits() const = 0;
  virtual int32_t getGreenBits() const = 0;
  virtual int32_t getBlueBits() const = 0;
  virtual int32_t getAlphaBits() const = 0;
  virtual int32_t getRedOffset() const = 0;
  virtual int32_t getGreenOffset() const = 0;
  virtual int32_t getBlueOffset() const = 0;
  virtual int32_t getAlphaOffset() const = 0;
  // Channel index 0..3; any other index answers 0.
  virtual int32_t getChannelBits(int32_t channel) const = 0;
  virtual int32_t getChannelOffset(int32_t channel) const = 0;
};

} // namespace veko::gui

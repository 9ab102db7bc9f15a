#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/gui/image/IRGBAPixelFormat.h"
#include "veko/text/String.h"

namespace veko::gui {

// An RGBA pixel format as a plain value: images, scans and converters keep
// one by value, and it is also made on the heap and handed out as a strong
// pointer. Nothing is validated.
class CRGBAPixelFormat : public CObject, public virtual IRGBAPixelFormat {
public:
  // Every field 0: the empty format a converter fills in later.
  CRGBAPixelFormat() noexcept = default;
  CRGBAPixelFormat(int32_t bitsPerPixel, int32_t redBits, int32_t redOffset, int32_t greenBits, int32_t greenOffset,
                   int32_t blueBits, int32_t blueOffset, int32_t alphaBits, int32_t alphaOffset) noexcept;
  explicit CRGBAPixelFormat(const IRGBAPixelFormat& other) noexcept;
  CRGBAPixelFormat(const CRGBAPixelFormat& other) noexcept;
  CRGBAPixelFormat& operator=(const CRGBAPixelFormat& other) noexcept;

  static P<CRGBAPixelFormat> create(const IRGBAPixelFormat& format);

  // The layouts in use, by the bytes of a pixel in memory:
  // blue, green, red, alpha (DIB sections, BMP files, the icons)
  static const CRGBAPixelFormat& dib();
  // blue, green, red and one unused byte (opaque drawing targets)
  static const CRGBAPixelFormat& dibNoAlpha();
  // red, green, blue, alpha (the MNG, JNG and SVG codecs)
  static const CRGBAPixelFormat& rgba();
  // red, green, blue in 3 bytes
  static const CRGBAPixelFormat& rgb24();

  void assign(const IRGBAPixelFormat& other) noexcept;
  // True when object is an RGBA pixel format with the same size and the same
  // width and offset of every channel.
  bool equals(IBase* object) const;
  bool equals(const IRGBAPixelFormat& other) const noexcept;
  // "RGBA pixel format (bpp: 32, r: 8 bits at 16, g:8 bits at 8, ...)"
  String toString() override;

  int32_t getBytesPerPixel() const noexcept { return (bitsPerPixel + 7) / 8; }
  // (2^width - 1) << offset: the bits of a channel inside a pixel value.
  uint32_t getChannelMask(int32_t channel) const noexcept;

  int32_t getBitsPerPixel() const override { return bitsPerPixel; }
  int32_t getRedBits() const override { return channelBits[Red]; }
  int32_t getGreenBits() const override { return channelBits[Green]; }
  int32_t getBlueBits() const override { return channelBits[Blue]; }
  int32_t getAlphaBits() const override { return channelBits[Alpha]; }
  int32_t getRedOffset() const override { return channelOffsets[Red]; }
  int32_t getGreenOffset() const override { return channelOffsets[Green]; }
  int32_t getBlueOffset() const override { return channelOffsets[Blue]; }
  int32_t getAlphaOffset() const override { return channelOffsets[Alpha]; }
  int32_t getChannelBits(int32_t channel) const override;
  int32_t getChannelOffset(int32_t channel) const override;

private:
  int32_t bitsPerPixel = 0;
  int32_t channelBits[4] = {0, 0, 0, 0};
  int32_t channelOffsets[4] = {0, 0, 0, 0};
};

} // namespace veko::gui

/*
 * Describes how red, green, blue and alpha lie inside a pixel value: total bits, and a width and
 * bit offset for each channel. Both arrays are indexed by the channel constants, so the
 * constructor's order has to match them. Copying goes through assign, which reads the other
 * format's virtual getters and so accepts any implementation of the interface.
 */
#include "veko/gui/image/CRGBAPixelFormat.h"

#include <string>

#include "veko/base/Cast.h"
#include "veko/text/String.h"

namespace veko::gui {

CRGBAPixelFormat::CRGBAPixelFormat(int32_t bpp, int32_t rb, int32_t ro, int32_t gb, int32_t go, int32_t bb,
                                   int32_t bo, int32_t ab, int32_t ao) noexcept
    : bitsPerPixel(bpp), channelBits{rb, gb, bb, ab}, channelOffsets{ro, go, bo, ao} {}

CRGBAPixelFormat::CRGBAPixelFormat(const IRGBAPixelFormat& other) noexcept { assign(other); }

// Only the format fields are copied; the CObject base starts afresh instead of taking over the
// state of the other object.
CRGBAPixelFormat::CRGBAPixelFormat(const CRGBAPixelFormat& other) noexcept : CObject() { assign(other); }

CRGBAPixelFormat& CRGBAPixelFormat::operator=(const CRGBAPixelFormat& other) noexcept {
  assign(other);
  return *this;
}

P<CRGBAPixelFormat> CRGBAPixelFormat::create(const IRGBAPixelFormat& format) {
  return makeP<CRGBAPixelFormat>(format);
}

const CRGBAPixelFormat& CRGBAPixelFormat::dib() {
  // Built on the first call and shared from then on; code that needs a counted pointer takes a
  // heap copy through create.
  static const CRGBAPixelFormat format(32, 8, 16, 8, 8, 8, 0, 8, 24);
  return format;
}

const CRGBAPixelFormat& CRGBAPixelFormat::dibNoAlpha() {
  // The alpha offset stays 24 although the width is 0. equals compares offsets too, so a format
  // with 0 alpha bits at offset 0 differs from this one.
  static const CRGBAPixelFormat format(32, 8, 16, 8, 8, 8, 0, 0, 24);
  return format;
}

const CRGBAPixelFormat& CRGBAPixelFormat::rgba() {
  static const CRGBAPixelFormat format(32, 8, 0, 8, 8, 8, 16, 8, 24);
  return format;
}

const CRGBAPixelFormat& CRGBAPixelFormat::rgb24() {
  static const CRGBAPixelFormat format(24, 8, 0, 8, 8, 8, 16, 0, 0);
  return format;
}

void CRGBAPixelFormat::assign(const IRGBAPixelFormat& other) noexcept {
  bitsPerPixel = other.getBitsPerPixel();
  for (int32_t c = 0; c < 4; ++c) {
    channelBits[c] = other.getChannelBits(c);
    channelOffsets[c] = other.getChannelOffset(c);
  }
}

bool CRGBAPixelFormat::equals(IBase* object) const {
  const auto* other = castTo<IRGBAPixelFormat>(object);
  return other && equals(*other);
}

bool CRGBAPixelFormat::equals(const IRGBAPixelFormat& other) const noexcept {
  if (other.getBitsPerPixel() != bitsPerPixel) return false;
  for (int32_t c = 0; c < 4; ++c) {
    if (other.getChannelBits(c) != channelBits[c] || other.getChannelOffset(c) != channelOffsets[c]) return false;
  }
  return true;
}

String CRGBAPixelFormat::toString() {
  auto n = [](int32_t v) { return std::to_string(v); };
  // For rgb24() the text is "RGBA pixel format (bpp: 24, r: 8 bits at 0, g:8 bits at 8, b:8 bits
  // at 16, a:0 bits at 0)".
  std::string text = "RGBA pixel format (bpp: " + n(bitsPerPixel) + ", r: " + n(channelBits[Red]) + " bits at " +
                     n(channelOffsets[Red]) + ", g:" + n(channelBits[Green]) + " bits at " + n(channelOffsets[Green]) +
                     ", b:" + n(channelBits[Blue]) + " bits at " + n(channelOffsets[Blue]) + ", a:" +
                     n(channelBits[Alpha]) + " bits at " + n(channelOffsets[Alpha]) + ")";
  return String::fromLatin1(text.c_str(), static_cast<int32_t>(text.size()));
}

uint32_t CRGBAPixelFormat::getChannelMask(int32_t channel) const noexcept {
  int32_t bits = getChannelBits(channel);
  int32_t offset = getChannelOffset(channel);
  if (bits <= 0 || offset < 0 || offset >= 32) return 0;
  // A shift by 32 is undefined, so full-width channels get their mask directly. 5 bits at offset
  // 11 give 31 << 11 = 0xF800; bits shifted past bit 31 drop out.
  uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return mask << offset;
}

int32_t CRGBAPixelFormat::getChannelBits(int32_t channel) const {
  // An index outside 0..3 reads as an empty channel, which also makes its mask 0.
  return channel >= 0 && channel < 4 ? channelBits[channel] : 0;
}

int32_t CRGBAPixelFormat::getChannelOffset(int32_t channel) const {
  return channel >= 0 && channel < 4 ? channelOffsets[channel] : 0;
}

} // namespace veko::gui

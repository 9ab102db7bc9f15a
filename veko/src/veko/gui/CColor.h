#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace veko {

// A 32-bit colour: red in bits 0-7, green 8-15, blue 16-23; the top byte is
// zero in parsed values. The same layout the back ends take unchanged.
class CColor {
public:
  constexpr CColor() = default;
  constexpr CColor(uint32_t value) : value(value) {}
  static constexpr CColor fromRGB(uint8_t red, uint8_t green, uint8_t blue) {
    return CColor(static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16);
  }

  // "#RRGGBB" exactly; anything else throws CParseError "Error parsing
  // color value." (key "veko.CColor.parseError").
  static CColor parse(const String& text);

  constexpr uint32_t getValue() const { return value; }
  constexpr uint8_t getRed() const { return static_cast<uint8_t>(value); }
  constexpr uint8_t getGreen() const { return static_cast<uint8_t>(value >> 8); }
  constexpr uint8_t getBlue() const { return static_cast<uint8_t>(value >> 16); }

  constexpr bool operator==(const CColor&) const = default;

private:
  uint32_t value = 0;
};

} // namespace veko

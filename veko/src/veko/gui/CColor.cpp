#include "veko/gui/CColor.h"

#include "veko/errors/CException.h"
#include "veko/text/Localize.h"
#include "veko/text/StringNumbers.h"

namespace veko {

CColor CColor::parse(const String& text) {
  auto failure = [] { return CParseError(localize("veko.CColor.parseError", "Error parsing color value.")); };
  if (text.getLength() != 7 || text.charAt(0) != '#') throw failure();
  int32_t used = 0;
  // No hexadecimal digit at all raises the integer reader's own error.
  uint32_t rgb = static_cast<uint32_t>(parseIntPrefix(text.substring(1, 7), &used, 16));
  if (used != 6) throw failure();
  return fromRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

} // namespace veko

/*
 * Converts between dotted text and a 32-bit number whose top byte is the first group. The parser
 * reads the groups from left to right, and the whole-text form adds the check that nothing is left
 * over.
 */
#include "veko/net/IPv4Text.h"

#include "veko/errors/CException.h"
#include "veko/text/StringNumbers.h"

namespace veko::net {

namespace {

[[noreturn]] void failIPv4() { throw CParseError(String::fromLiteral("Error parsing IP address.")); }

} // namespace

uint32_t parseIPv4Prefix(const String& text, int32_t* used) {
  uint32_t address = 0;
  int32_t at = 0;
  for (int group = 0; group < 4; ++group) {
    if (group > 0) {
      if (at >= text.getLength() || text.charAt(at) != '.') failIPv4();
      ++at;
    }
    int32_t count = 0;
    int32_t value = parseIntPrefix(text.substring(at, text.getLength()), &count, 10);
    // The unsigned cast makes a negative value huge, so one test refuses both -1 and 256.
    if (static_cast<uint32_t>(value) > 255) failIPv4();
    at += count;
    address = (address << 8) | static_cast<uint32_t>(value);
  }
  if (used) *used = at;
  return address;
}

uint32_t parseIPv4(const String& text) {
  int32_t used = 0;
  uint32_t address = parseIPv4Prefix(text, &used);
  if (used != text.getLength()) failIPv4();
  return address;
}

String formatIPv4(uint32_t address) {
  String text = String::fromInt(static_cast<int32_t>(address >> 24));
  for (int shift = 16; shift >= 0; shift -= 8) {
    text += ".";
    text += String::fromInt(static_cast<int32_t>((address >> shift) & 0xff));
  }
  return text;
}

} // namespace veko::net

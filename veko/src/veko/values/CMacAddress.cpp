#include "veko/values/CMacAddress.h"

#include <cstring>

#include "veko/errors/CException.h"
#include "veko/text/CStringFormat.h"
#include "veko/values/HexString.h"

namespace veko {

namespace {

[[noreturn]] void macParseFailure(const String& text) {
  CStringFormat f(String::fromLiteral("Could not parse mac address '%s'"));
  f << text;
  throw CException(f.toString(), String());
}

// One byte from two characters, high half first.
uint8_t hexPair(const String& text, int32_t index) {
  int32_t high = hexDigitValue(text.charAt(index));
  int32_t low = hexDigitValue(text.charAt(index + 1));
  // A character that is no hexadecimal digit is refused, not read as garbage.
  if (high < 0 || low < 0) macParseFailure(text);
  return static_cast<uint8_t>((high << 4) | low);
}

} // namespace

CMacAddress::CMacAddress(const uint8_t* source) {
  if (source) std::memcpy(bytes, source, BufferSize);
}

CMacAddress::CMacAddress(const String& text) {
  int32_t length = text.getLength();
  if (length == 17) {
    uint32_t separator = 0;
    for (int32_t i = 0; i < length && !separator; ++i) {
      if (text.charAt(i) == '-') separator = '-';
    }
    for (int32_t i = 0; i < length && !separator; ++i) {
      if (text.charAt(i) == ':') separator = ':';
    }
    if (!separator) macParseFailure(text);
    // Split at every separator, empty pieces included; each piece must
    // have two characters, and then there are exactly six of them.
    int32_t pieceStart = 0;
    int32_t piece = 0;
    for (int32_t i = 0; i <= length; ++i) {
      if (i < length && text.charAt(i) != separator) continue;
      if (i - pieceStart != 2) macParseFailure(text);
      bytes[piece++] = hexPair(text, pieceStart);
      pieceStart = i + 1;
    }
  } else if (length == 12) {
    for (int32_t i = 0; i < 6; ++i) bytes[i] = hexPair(text, 2 * i);
  } else {
    macParseFailure(text);
  }
}

P<CMacAddress> CMacAddress::create(const uint8_t* source) {
  return makeP<CMacAddress>(source);
}

P<CMacAddress> CMacAddress::create(const String& text) {
  return makeP<CMacAddress>(text);
}

String CMacAddress::toString() {
  CStringFormat f(String::fromLiteral("%.2X-%.2X-%.2X-%.2X-%.2X-%.2X"));
  for (int32_t i = 0; i < 6; ++i) f << static_cast<uint32_t>(bytes[i]);
  return f.toString();
}

} // namespace veko

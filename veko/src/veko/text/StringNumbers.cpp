#include "veko/text/StringNumbers.h"

#include <cstdio>
#include <cwctype>

#include "veko/errors/CException.h"
#include "veko/text/CCodePointCursor.h"
#include "veko/text/CStringFormat.h"

namespace veko {

namespace {

[[noreturn]] void parseFailure() { throw CParseError(String::fromLatin1("Error parsing integer.")); }

// The value of a digit of base 36; -1 for any other code point, which ends
// the digits whatever the base (a base above 36 has no further digits).
int32_t digitValue(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int32_t>(c - 0x30);
  if (c >= 'A' && c <= 'Z') return static_cast<int32_t>(c - 0x37);
  if (c >= 'a' && c <= 'z') return static_cast<int32_t>(c - 0x57);
  return -1;
}

// The digits from character `first` on, accumulated in 64 bits (the 32-bit
// forms keep the low half, which wraps exactly as 32-bit arithmetic would).
uint64_t digitsFrom(const String& text, int32_t first, int32_t* used, int32_t base) {
  int32_t n = text.getLength() - first;
  // Bases below 2 take no digit.
  if (n <= 0 || base < 2) parseFailure();
  CharPosition pos = text->getPosition(first);
  uint64_t value = 0;
  int32_t taken = 0;
  while (taken < n) {
    int32_t digit = digitValue(text->nextChar(pos));
    if (digit < 0 || digit >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    ++taken;
  }
  if (taken == 0) parseFailure();
  if (used) *used = taken;
  return value;
}

// An optional sign and the digits, negated for '-'.
uint64_t signedDigits(const String& text, int32_t* used, int32_t base) {
  uint32_t first = text.charAt(0);
  if (first != '-' && first != '+') return digitsFrom(text, 0, used, base);
  int32_t taken = 0;
  uint64_t value = digitsFrom(text, 1, &taken, base);
  if (used) *used = taken + 1;
  return first == '-' ? 0 - value : value;
}

void requireWhole(const String& text, int32_t used) {
  if (used != text.getLength()) parseFailure();
}

} // namespace

int32_t parseIntPrefix(const String& text, int32_t* used, int32_t base) {
  return static_cast<int32_t>(static_cast<uint32_t>(digitsFrom(text, 0, used, base)));
}

uint64_t parseInt64Prefix(const String& text, int32_t* used, int32_t base) { return digitsFrom(text, 0, used, base); }

int32_t String::parseSignedPrefix(const String& text, int32_t* used, int32_t base) {
  return static_cast<int32_t>(static_cast<uint32_t>(signedDigits(text, used, base)));
}

int32_t String::parseInt(const String& text, int32_t base) {
  int32_t used = 0;
  int32_t value = parseSignedPrefix(text, &used, base);
  requireWhole(text, used);
  return value;
}

int32_t String::parseIntBase(const String& text, int32_t base) {
  int32_t used = 0;
  int32_t value = parseIntPrefix(text, &used, base);
  requireWhole(text, used);
  return value;
}

int32_t String::toIntOr(const String& text, int32_t defaultValue, int32_t base) {
  try {
    return parseInt(text, base);
  } catch (const CException&) {
    // Not a number: the caller's default is the answer.
    return defaultValue;
  }
}

String String::fromInt(int32_t value) {
  char narrow[16];
  int n = std::snprintf(narrow, sizeof narrow, "%d", value);
  char16_t wide[16];
  for (int i = 0; i < n; ++i) wide[i] = static_cast<char16_t>(narrow[i]);
  return String(wide, n);
}

int64_t String::parseSignedInt64Prefix(const String& text, int32_t* used, int32_t base) {
  return static_cast<int64_t>(signedDigits(text, used, base));
}

int64_t String::parseInt64(const String& text, int32_t base) {
  int32_t used = 0;
  int64_t value = parseSignedInt64Prefix(text, &used, base);
  requireWhole(text, used);
  return value;
}

uint64_t String::parseUInt64(const String& text, int32_t base) {
  int32_t used = 0;
  uint64_t value = parseInt64Prefix(text, &used, base);
  requireWhole(text, used);
  return value;
}

uint32_t String::parseUnsignedInt(const String& text, int32_t base) {
  return static_cast<uint32_t>(parseUInt64(text, base));
}

String String::fromInt64(int64_t value) {
  CStringFormat format(String::fromLiteral("%d"));
  format.doInt(value, true);
  return format.toString();
}

bool String::isDigits() const {
  if (isEmpty()) return false;
  // Every UTF-16 unit must pass the digit test; a character beyond the BMP
  // is made of surrogates, which never do.
  CCodePointCursor cursor(*str);
  uint32_t c;
  while (cursor.next(c))
    if (c > 0xFFFF || !std::iswdigit(static_cast<wint_t>(c))) return false;
  return true;
}

} // namespace veko

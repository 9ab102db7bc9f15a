#pragma once

#include <cstddef>
#include <cstdint>

#include "veko/base/P.h"
#include "veko/text/IString.h"

namespace veko::json {

// A UTF-16 string of the units given, the units kept in the string object's
// own allocation: a parsed document makes one string per member name and
// per string value, and this makes each one allocation instead of two.
// Characters are counted as the string library counts them (a surrogate
// pair is one, a lone surrogate none). utf16 is the UTF-16 encoding, held
// by the caller so that no string has to look it up.
P<IString> makeWideString(const P<ICharEncoding>& utf16, const char16_t* units, size_t count);
// The same from ASCII bytes, one unit each.
P<IString> makeWideString(const P<ICharEncoding>& utf16, const uint8_t* ascii, size_t count);

// The length of the strictly well-formed UTF-8 sequence at p, whose first
// byte is not ASCII, with its code point; 0 for anything else (overlong
// forms, surrogates, code points beyond U+10FFFF, cut-off sequences), which
// the string library reads in its own way.
inline int32_t readUTF8Sequence(const uint8_t* p, const uint8_t* e, uint32_t& codePoint) {
  auto cont = [&](ptrdiff_t i, uint8_t low, uint8_t high) { return e - p > i && p[i] >= low && p[i] <= high; };
  uint8_t b = p[0];
  if (b >= 0xC2 && b <= 0xDF) {
    if (!cont(1, 0x80, 0xBF)) return 0;
    codePoint = ((b & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    return 2;
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (!cont(1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) || !cont(2, 0x80, 0xBF)) return 0;
    codePoint = ((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!cont(1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) || !cont(2, 0x80, 0xBF) || !cont(3, 0x80, 0xBF))
      return 0;
    codePoint = ((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    return 4;
  }
  return 0;
}

// Whether all the bytes are strictly well-formed UTF-8.
inline bool isWellFormedUTF8(const uint8_t* p, const uint8_t* e) {
  uint32_t c;
  while (p < e) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int32_t n = readUTF8Sequence(p, e, c);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

} // namespace veko::json

#pragma once

#include <cstdint>

#include "veko/errors/CException.h"
#include "veko/text/String.h"
#include "veko/text/UnicodeTable.h"

namespace veko {

// What the sources of CString share.

[[noreturn]] inline void throwBadStringArgument(const char* method, const char* argument) {
  throw CInvalidArgError(String::fromLatin1(argument), String::fromLatin1(method));
}

// Code points beyond Unicode are refused: no encoding could hold them.
inline uint32_t checkedCodePoint(uint32_t c, const char* method) {
  if (c > 0x10FFFF) throwBadStringArgument(method, "codePoint");
  return c;
}

inline bool sameChar(uint32_t a, uint32_t b, bool fold) { return a == b || (fold && foldCase(a) == foldCase(b)); }

// The units before a text's terminating 0.
template <class Unit>
int32_t unitCount(const Unit* text) {
  int32_t n = 0;
  while (text[n]) ++n;
  return n;
}

inline bool isSurrogateUnit(uint16_t u) { return (u & 0xF800) == 0xD800; }
inline bool isHighSurrogate(uint16_t u) { return (u & 0xFC00) == 0xD800; }
inline bool isLowSurrogate(uint16_t u) { return (u & 0xFC00) == 0xDC00; }

} // namespace veko

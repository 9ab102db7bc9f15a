#pragma once

#include <cstdint>

#include "veko/text/CCodePointCursor.h"
#include "veko/text/IString.h"

namespace veko {

// A text handed to a comparison or search: its bytes, their encoding and its
// character count when that is known without decoding (-1 otherwise). A
// null pointer is an empty text. Used inside the string library only.
struct TextArg {
  const uint8_t* data = nullptr;
  int32_t byteLength = 0;
  ICharEncoding* encoding = nullptr;
  int32_t count = -1;
  // Holds an encoding that no string of the caller holds.
  P<ICharEncoding> keep;

  static TextArg of(const IString& s);
  // Latin-1: one byte, one character, so the count is known.
  static TextArg of(const char* latin1);
  static TextArg ofLatin1(const char* latin1, int32_t length);
  // UTF-16: the count is not known without decoding.
  static TextArg of(const char16_t* text);
  static TextArg ofUTF16(const char16_t* text, int32_t units);
  // One code point held by the caller.
  static TextArg ofCodePoint(const uint32_t& codePoint);

  CCodePointCursor cursor() const { return CCodePointCursor(data, byteLength, encoding, count, {0, 0}); }
  // The character count, counted now when not known.
  int32_t length() const { return count >= 0 ? count : encoding->countChars(data, byteLength, 0); }
};

} // namespace veko

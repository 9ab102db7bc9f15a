#pragma once

#include <cstdint>

#include "veko/text/CharPosition.h"
#include "veko/text/ICharEncoding.h"

namespace veko {

class IString;

// Reads an encoded text a block of code points at a time. A stack value
// that borrows the text and its encoding and never allocates.
class CCodePointCursor {
public:
  CCodePointCursor(const IString& text, CharPosition start = {0, 0}, bool forward = true);
  CCodePointCursor(const uint8_t* data, int32_t byteLength, ICharEncoding* encoding, int32_t total,
                   CharPosition start, bool forward = true);
  // Latin-1 bytes, UTF-16 units, UTF-32 units; -1 length: up to the terminator.
  static CCodePointCursor overLatin1(const char* text, int32_t length = -1);
  static CCodePointCursor overUTF16(const char16_t* text, int32_t units = -1);
  static CCodePointCursor overUTF32(const uint32_t* text, int32_t units = -1);

  void seek(CharPosition target);
  // The next code point in the reading direction; false at the end.
  bool next(uint32_t& codePoint);
  // Position of the code point delivered last ({-1,-1} before the first).
  CharPosition getPosition() const;
  // Position of the character that the next read would deliver (forward).
  CharPosition getNextPosition() const;
  int32_t getRemainingCount();
  int32_t getTotal();

private:
  bool refill();

  const uint8_t* data;
  int32_t byteLength;
  ICharEncoding* encoding;
  CharPosition start;
  int32_t total;
  int32_t remaining = -1;
  bool forward;
  int32_t current = -1;
  int32_t size = 0;
  uint32_t codePoints[16];
  int32_t offsets[17];
  int32_t farIndex = 0;
  int32_t nextOffset = 0;
};

} // namespace veko

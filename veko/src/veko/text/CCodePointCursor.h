#pragma once

#include <cstdint>

#include "veko/text/CharPosition.h"
#include "veko/text/ICharEncoding.h"

namespace veko {

class IString;

// Reads an encoded text a block of 16 code points at a time, forwards or
// backwards. A stack value that borrows the text and its encoding (the text
// outlives it) and never allocates; copying it copies its buffer, so a copy
// goes on from the same place without decoding again.
class CCodePointCursor {
public:
  // total: the text's character count, -1 when not yet counted (the string's
  // length by default).
  CCodePointCursor(const IString& text, CharPosition start = {0, 0}, bool forward = true, int32_t total = -2);
  CCodePointCursor(const uint8_t* data, int32_t byteLength, ICharEncoding* encoding, int32_t total,
                   CharPosition start, bool forward = true);
  // Latin-1 bytes, UTF-16 units, UTF-32 units; -1 length: up to the terminator.
  static CCodePointCursor overLatin1(const char* text, int32_t length = -1);
  static CCodePointCursor overUTF16(const char16_t* text, int32_t units = -1);
  static CCodePointCursor overUTF32(const uint32_t* text, int32_t units = -1);

  // The next read delivers the character at target ({-1, -1}: the end).
  // Within the current block only the read index moves.
  void seek(CharPosition target);
  // The next code point in the reading direction; false at the end.
  bool next(uint32_t& codePoint);
  // Position of the code point delivered last; {-1, -1} before the first
  // read and after the end.
  CharPosition getPosition() const;
  // Position of the character the next forward read would deliver.
  CharPosition getNextPosition() const;
  // Characters the cursor delivers from its start.
  int32_t getRemainingCount();
  // The whole text's character count (counted on demand).
  int32_t getTotal();
  bool isForward() const { return forward; }

private:
  // A cursor over bytes that holds their encoding itself.
  static CCodePointCursor kept(const uint8_t* data, int32_t byteLength, P<ICharEncoding> encoding, int32_t total);
  bool refill();

  const uint8_t* data;
  int32_t byteLength;
  ICharEncoding* encoding;
  // Set when no string of the caller holds the encoding.
  P<ICharEncoding> keep;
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

/*
 * Converts between code points and the bytes of a code page, Latin-1, UTF-8, UTF-16 and UTF-32,
 * and hands out one shared object for each encoding. Positions and lengths are in bytes: a decoder
 * returns the position it reached or -1, an encoder returns the given position unchanged when it
 * wrote nothing. decodeAt and decodeBefore look only at the character that starts or ends at the
 * position, while decodeNext and decodePrevious in UTF-8 and UTF-16 also step over invalid units.
 * The shared batch routines are built on those last two, and the string code reaches the objects
 * through encodingOf or the accessors at the end.
 */
#include "veko/text/CharEncodings.h"

#include <cstring>
#include <new>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/text/StringInternals.h"
#include "veko/win32/CodePage.h"

namespace veko {

namespace {

// Copies the bytes instead of casting the pointer, so data needs no alignment; the unit is read in
// the machine's own byte order. The caller checks the bounds.
uint16_t unit16(const uint8_t* data, int32_t pos) {
  uint16_t u;
  std::memcpy(&u, data + pos, 2);
  return u;
}

uint32_t unit32(const uint8_t* data, int32_t pos) {
  uint32_t u;
  std::memcpy(&u, data + pos, 4);
  return u;
}

// Walks index characters from the start, skipping invalid bytes in front of
// each; `step` is the width of one unit.
template <class Enc>
int32_t walkToIndex(Enc& e, const uint8_t* data, int32_t length, int32_t index, int32_t step) {
  // Index 0 gives 0 even for an empty text, and an index equal to the number of characters gives
  // the position just after the last one. A larger index runs off the end and gives -1.
  if (index < 0) return -1;
  int32_t p = 0;
  uint32_t c;
  for (int32_t i = 0; i < index; ++i) {
    int32_t np;
    while ((np = e.decodeAt(c, data, length, p)) < 0) {
      // The step has to match the unit width: a step of 1 in UTF-16 would pair the second byte of
      // one unit with the first byte of the next.
      p += step;
      if (p >= length) return -1;
    }
    p = np;
  }
  // Invalid bytes after the last walked character are not skipped here. In UTF-8 the bytes 41 FF
  // 42 with index 1 give 1, the place of FF, not 2.
  return p;
}

} // namespace

// ---- shared routines ----

int32_t CCharEncodingBase::countChars(const uint8_t* data, int32_t length, int32_t pos) {
  // Invalid bytes are left out of the count: a negative size sends the search on to the next
  // character that decodes, and the count ends when there is none.
  int32_t count = 0;
  while (pos < length) {
    int32_t size = getCharSizeAt(data, length, pos);
    if (size < 0) {
      pos = findCharStart(data, length, pos);
      if (pos < 0) break;
      // Asked again because pos has moved; findCharStart returned a place where a character
      // decodes, so this size is positive and the loop advances.
      size = getCharSizeAt(data, length, pos);
    }
    pos += size;
    ++count;
  }
  return count;
}

// Fills codePoints with up to maxCount characters in text order and returns the position after the
// last one decoded. Passing that result back in as pos continues the run. Invalid bytes at the end
// of the text are not consumed: decodeNext fails there and p stays where it was. The positions
// array may be null.
int32_t CCharEncodingBase::decodeForward(uint32_t* codePoints, int32_t maxCount, int32_t& count,
                                         const uint8_t* data, int32_t length, int32_t pos, int32_t* positions) {
  count = 0;
  int32_t p = pos;
  while (count < maxCount) {
    uint32_t c = 0;
    int32_t np = decodeNext(c, data, length, p);
    if (np < 0) break;
    if (positions) positions[count] = p;
    codePoints[count++] = c;
    p = np;
  }
  return p;
}

// Mirror of decodeForward: the characters come out last first, so codePoints[0] is the one nearest
// before pos. The result is the start of the earliest character decoded, from which a further call
// goes on.
int32_t CCharEncodingBase::decodeBackward(uint32_t* codePoints, int32_t maxCount, int32_t& count,
                                          const uint8_t* data, int32_t length, int32_t pos, int32_t* positions) {
  count = 0;
  int32_t p = pos;
  while (count < maxCount) {
    uint32_t c = 0;
    int32_t np = decodePrevious(c, data, length, p);
    if (np < 0) break;
    // decodePrevious returns the start of the character it found, so np, not p, is the position of
    // this code point.
    if (positions) positions[count] = np;
    codePoints[count++] = c;
    p = np;
  }
  return p;
}

// ---- code page ----

int32_t CCPCharEncoding::getMaxCharSize() { return win32::codePageMaxCharSize(); }

// Only a code point that fits one UTF-16 unit can be passed to the conversion; a larger one leaves
// the buffer and the position as they were.
int32_t CCPCharEncoding::encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) {
  if (codePoint > 0xFFFF) return pos;
  // The character is converted aside first because its size is known only afterwards; a character
  // that does not fit is then not written in part.
  uint8_t scratch[8];
  int32_t n = win32::encodeAnsiChar(static_cast<char16_t>(codePoint), scratch, sizeof scratch);
  if (n <= 0 || pos + n > bufferSize) return pos;
  std::memcpy(buffer + pos, scratch, n);
  return pos + n;
}

// Does the conversion just to learn its size. 0 means the character cannot be encoded, which
// matches encodeChar returning pos unchanged.
int32_t CCPCharEncoding::getEncodedSize(uint32_t codePoint) {
  if (codePoint > 0xFFFF) return 0;
  uint8_t scratch[8];
  int32_t n = win32::encodeAnsiChar(static_cast<char16_t>(codePoint), scratch, sizeof scratch);
  return n < 0 ? 0 : n;
}

// Reading treats each byte as one character, so sizes, counts and offsets follow from the
// positions alone and the data is never looked at. Encoding, in contrast, may write several bytes
// for one code point.
int32_t CCPCharEncoding::getCharSizeAt(const uint8_t*, int32_t length, int32_t pos) {
  return pos >= 0 && pos < length ? 1 : -1;
}
int32_t CCPCharEncoding::countChars(const uint8_t*, int32_t length, int32_t pos) {
  return length > pos ? length - pos : 0;
}
int32_t CCPCharEncoding::getTerminatedLength(const uint8_t* data) {
  return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(data)));
}
int32_t CCPCharEncoding::getCharOffset(const uint8_t*, int32_t length, int32_t index) {
  // The index equal to length is accepted and gives the end position, as walkToIndex does for the
  // other encodings.
  return index >= 0 && index <= length ? index : -1;
}
int32_t CCPCharEncoding::findCharStart(const uint8_t*, int32_t length, int32_t pos) {
  return pos >= 0 && pos < length ? pos : -1;
}
int32_t CCPCharEncoding::decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) {
  if (pos < 0 || pos >= length) return -1;
  codePoint = win32::decodeAnsiByte(data[pos]);
  return pos + 1;
}
int32_t CCPCharEncoding::decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) {
  return decodeAt(codePoint, data, length, pos);
}
// Code page text is read forward only here: every routine that moves backward throws instead of
// returning -1, so a caller must not take this encoding for a backward scan.
int32_t CCPCharEncoding::findPreviousCharStart(const uint8_t*, int32_t, int32_t) {
  throw CMethodNotImplementedError(String(), nullptr, nullptr);
}
int32_t CCPCharEncoding::decodeBefore(uint32_t&, const uint8_t*, int32_t, int32_t) {
  throw CMethodNotImplementedError(String(), nullptr, nullptr);
}
int32_t CCPCharEncoding::decodePrevious(uint32_t&, const uint8_t*, int32_t, int32_t) {
  throw CMethodNotImplementedError(String(), nullptr, nullptr);
}
// Overridden so that the call throws at once; the shared routine would return quietly with count 0
// when maxCount is 0, since it would never reach decodePrevious.
int32_t CCPCharEncoding::decodeBackward(uint32_t*, int32_t, int32_t&, const uint8_t*, int32_t, int32_t, int32_t*) {
  throw CMethodNotImplementedError(String(), nullptr, nullptr);
}

// ---- Latin-1 ----

int32_t CLatin1CharEncoding::encodeChar(uint32_t codePoint, uint8_t* buffer, int32_t bufferSize, int32_t pos) {
  // The only failure is lack of room. A code point above 255 is written as "?", so the loss does
  // not show in the result, and getEncodedSize can be 1 for every input.
  if (pos < 0 || pos + 1 > bufferSize) return pos;
  buffer[pos] = codePoint < 256 ? static_cast<uint8_t>(codePoint) : '?';
  return pos + 1;
}
int32_t CLatin1CharEncoding::getEncodedSize(uint32_t) { return 1; }
int32_t CLatin1CharEncoding::getCharSizeAt(const uint8_t*, int32_t length, int32_t pos) {
  return pos >= 0 && pos < length ? 1 : -1;
}
int32_t CLatin1CharEncoding::countChars(const uint8_t*, int32_t length, int32_t pos) {
  return length > pos ? length - pos : 0;
}
int32_t CLatin1CharEncoding::getTerminatedLength(const uint8_t* data) {
  return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(data)));
}
int32_t CLatin1CharEncoding::getCharOffset(const uint8_t*, int32_t length, int32_t index) {
  return index >= 0 && index <= length ? index : -1;
}
int32_t CLatin1CharEncoding::findCharStart(const uint8_t*, int32_t length, int32_t pos) {
  return pos >= 0 && pos < length ? pos : -1;
}
int32_t CLatin1CharEncoding::decodeAt(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) {
  if (pos < 0 || pos >= length) return -1;
  // Latin-1 byte values are the first 256 code points, so no table is needed.
  codePoint = data[pos];
  return pos + 1;
}
int32_t CLatin1CharEncoding::decodeNext(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) {
  return decodeAt(codePoint, data, length, pos);
}
int32_t CLatin1CharEncoding::findPreviousCharStart(const uint8_t*, int32_t, int32_t pos) {
  return pos > 0 ? pos - 1 : -1;
}
// Looks only at the byte before pos and does not compare pos with the length; the caller must keep
// pos within the text.
int32_t CLatin1CharEncoding::decodeBefore(uint32_t& codePoint, const uint8_t* data, int32_t, int32_t pos) {
  if (pos <= 0) return -1;
  codePoint = data[pos - 1];
  return pos - 1;
}
int32_t CLatin1CharEncoding::decodePrevious(uint32_t& codePoint, const uint8_t* data, int32_t length, int32_t pos) {
  return decodeBefore(codePoint, data, length, pos);
}

// ---- UTF-8 ----

int32_t CUTF8CharEncoding::getEncodedSize(uint32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c <= 0xFFFF) return 3;
  if (c <= 0x10FFFF) return 4;
  return 0;
}

int32_t CUTF8CharEncoding::encodeChar(uint32_t c, uint8_t* buffer, int32_t bufferSize, int32_t pos) {
  int32_t n = getEncodedSize(c);
  // Size and room are checked before the first write, so a refused character leaves no partial
  // sequence in the buffer.
  if (n == 0 || pos < 0 || pos + n > bufferSize) return pos;
  uint8_t* b = buffer + pos;
  switch (n) {
  case 1: b[0] = static_cast<uint8_t>(c); break;
  case 2:
    b[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
    b[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    break;
  case 3:
    // The lead byte takes the top bits and each later byte six more. U+20AC gives 2, 2 and 2C hex
    // as its parts, written as E2 82 AC.
    b[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
    b[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    b[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    break;
  default:
    b[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
    b[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
    b[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    b[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
  }
  return pos + n;
}

// The strict decoder the other UTF-8 routines rest on: it accepts a sequence only if it starts at
// pos, is complete within length and is the shortest form. On failure it returns -1 and leaves c
// untouched.
int32_t CUTF8CharEncoding::decodeAt(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  if (pos < 0 || pos >= length) return -1;
  uint8_t b = data[pos];
  // Does no bounds check of its own; the length tests in each branch stand to the left of the
  // calls so that they run first.
  auto cont = [&](int32_t i) { return (data[pos + i] & 0xC0) == 0x80; };
  if (b < 0x80) {
    c = b;
    return pos + 1;
  }
  // Overlong forms and encoded surrogates are invalid bytes: decoded, they
  // would let "/" or U+0000 pass a check made on the bytes.
  if ((b & 0xE0) == 0xC0) {
    // Lead bytes C0 and C1 could only carry values below 80 hex, which belong in one byte: C1 BF
    // would be 7F.
    if (pos + 2 > length || b < 0xC2 || !cont(1)) return -1;
    c = ((b & 0x1Fu) << 6) | (data[pos + 1] & 0x3Fu);
    return pos + 2;
  }
  if ((b & 0xF0) == 0xE0) {
    if (pos + 3 > length || !cont(1) || !cont(2)) return -1;
    uint32_t v = ((b & 0x0Fu) << 12) | ((data[pos + 1] & 0x3Fu) << 6) | (data[pos + 2] & 0x3Fu);
    // The value is checked before c is set. E0 80 AF would give 2F and is too long a form; ED A0
    // 80 would give D800, a surrogate.
    if (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)) return -1;
    c = v;
    return pos + 3;
  }
  if ((b & 0xF8) == 0xF0) {
    if (pos + 4 > length || !cont(1) || !cont(2) || !cont(3)) return -1;
    uint32_t v = ((b & 0x07u) << 18) | ((data[pos + 1] & 0x3Fu) << 12) | ((data[pos + 2] & 0x3Fu) << 6) |
                 (data[pos + 3] & 0x3Fu);
    // Below 10000 hex three bytes are enough; above 10FFFF there are no code points: F4 90 80 80
    // would give 110000.
    if (v < 0x10000 || v > 0x10FFFF) return -1;
    c = v;
    return pos + 4;
  }
  // Reached for a continuation byte without a lead byte and for F8 to FF, which start no sequence.
  return -1;
}

int32_t CUTF8CharEncoding::getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) {
  uint32_t c;
  int32_t np = decodeAt(c, data, length, pos);
  return np < 0 ? -1 : np - pos;
}

// Gives the same count as the shared routine but passes over runs of ASCII eight bytes at a time,
// then byte by byte, and decodes only at a byte of 80 hex or above.
int32_t CUTF8CharEncoding::countChars(const uint8_t* data, int32_t length, int32_t pos) {
  int32_t count = 0;
  // A start before the text finds the first character from 0 on, as the
  // shared count does.
  if (pos < 0) pos = 0;
  while (pos < length) {
    for (uint64_t w; length - pos >= 8; pos += 8, count += 8) {
      std::memcpy(&w, data + pos, 8);
      // The mask picks the top bit of each of the eight bytes, so byte order does not matter. One
      // set bit ends the fast loop without moving pos, and the byte loop then counts the ASCII
      // characters in front of it: for seven letters followed by C3 A9 it adds 7, and the decoder
      // adds 1.
      if (w & 0x8080808080808080ull) break;
    }
    while (pos < length && data[pos] < 0x80) ++pos, ++count;
    if (pos >= length) break;
    // The qualified names call this class's own versions directly, without virtual dispatch in the
    // loop.
    int32_t size = CUTF8CharEncoding::getCharSizeAt(data, length, pos);
    if (size < 0) {
      pos = CUTF8CharEncoding::findCharStart(data, length, pos);
      if (pos < 0) break;
      size = CUTF8CharEncoding::getCharSizeAt(data, length, pos);
    }
    pos += size;
    ++count;
  }
  return count;
}

int32_t CUTF8CharEncoding::getTerminatedLength(const uint8_t* data) {
  return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(data)));
}

int32_t CUTF8CharEncoding::getCharOffset(const uint8_t* data, int32_t length, int32_t index) {
  return walkToIndex(*this, data, length, index, 1);
}

// Tries each byte in turn, so a position inside a character moves on to the next one: in C3 A9 41
// a start at 1 gives 2.
int32_t CUTF8CharEncoding::findCharStart(const uint8_t* data, int32_t length, int32_t pos) {
  uint32_t c;
  for (int32_t p = pos < 0 ? 0 : pos; p < length; ++p)
    if (decodeAt(c, data, length, p) >= 0) return p;
  return -1;
}

int32_t CUTF8CharEncoding::decodeNext(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  for (int32_t p = pos < 0 ? 0 : pos; p < length; ++p) {
    int32_t np = decodeAt(c, data, length, p);
    if (np >= 0) return np;
  }
  return -1;
}

// Returns the start of the nearest valid character before pos, stepping over invalid bytes: for 41
// 80 with pos 2 the result is 0.
int32_t CUTF8CharEncoding::findPreviousCharStart(const uint8_t* data, int32_t, int32_t pos) {
  uint32_t c;
  for (int32_t i = pos - 1; i >= 0; --i) {
    uint8_t b = data[i];
    if (b < 0x80) return i;
    // Bit 40 hex separates lead bytes from continuation bytes, which are skipped. Passing pos as
    // the length keeps a sequence from reaching past the place the scan began.
    if ((b & 0x40) && decodeAt(c, data, pos, i) >= 0) return i;
  }
  return -1;
}

// Strict counterpart of decodePrevious: the character has to end exactly at pos, and nothing is
// skipped.
int32_t CUTF8CharEncoding::decodeBefore(uint32_t& c, const uint8_t* data, int32_t, int32_t pos) {
  if (pos <= 0) return -1;
  if (data[pos - 1] < 0x80) {
    c = data[pos - 1];
    return pos - 1;
  }
  int32_t i = pos - 1;
  while (i >= 0 && (data[i] & 0xC0) == 0x80) --i;
  if (i < 0) return -1;
  // Comparing with pos rejects a valid character followed by stray continuation bytes: 41 80 with
  // pos 2 decodes "A" but ends at 1, so the result is -1. The code point has been written by then,
  // so callers must go by the result.
  return decodeAt(c, data, pos, i) == pos ? i : -1;
}

int32_t CUTF8CharEncoding::decodePrevious(uint32_t& c, const uint8_t* data, int32_t, int32_t pos) {
  for (int32_t i = pos - 1; i >= 0; --i) {
    uint8_t b = data[i];
    if (b < 0x80) {
      c = b;
      return i;
    }
    // Continuation bytes are passed over until their lead byte is found; if the sequence there is
    // invalid or cut off at pos, the scan goes on further back.
    if ((b & 0xC0) == 0x80) continue;
    if (decodeAt(c, data, pos, i) >= 0) return i;
  }
  return -1;
}

// ---- UTF-16 ----

int32_t CUTF16CharEncoding::getEncodedSize(uint32_t c) {
  // Surrogate values are halves of a pair and not characters, so they have no encoding here and
  // encodeChar writes nothing for them.
  if (c >= 0xD800 && c <= 0xDFFF) return 0;
  if (c <= 0xFFFF) return 2;
  if (c <= 0x10FFFF) return 4;
  return 0;
}

int32_t CUTF16CharEncoding::encodeChar(uint32_t c, uint8_t* buffer, int32_t bufferSize, int32_t pos) {
  int32_t n = getEncodedSize(c);
  if (n == 0 || pos < 0 || pos + n > bufferSize) return pos;
  if (n == 2) {
    uint16_t u = static_cast<uint16_t>(c);
    std::memcpy(buffer + pos, &u, 2);
  } else {
    // The low ten bits can be taken from c directly, since subtracting 10000 hex does not change
    // them. U+1F600 gives F600 >> 10 = 3D and 200, so the units are D83D and DE00.
    uint16_t units[2] = {static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)),
                         static_cast<uint16_t>(0xDC00 + (c & 0x3FF))};
    std::memcpy(buffer + pos, units, 4);
  }
  return pos + n;
}

// Returns -1 for a low surrogate at pos, for a high one not followed by a low one, and for a
// single byte left at the end.
int32_t CUTF16CharEncoding::decodeAt(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  if (pos < 0 || pos + 2 > length) return -1;
  uint16_t u = unit16(data, pos);
  if (u < 0xD800 || u > 0xDFFF) {
    c = u;
    return pos + 2;
  }
  if (isHighSurrogate(u) && pos + 4 <= length) {
    uint16_t low = unit16(data, pos + 2);
    if (isLowSurrogate(low)) {
      // Reverses encodeChar: D83D and DE00 give 10000 + F400 + 200 = 1F600 hex.
      c = 0x10000 + ((u - 0xD800u) << 10) + (low - 0xDC00u);
      return pos + 4;
    }
  }
  return -1;
}

int32_t CUTF16CharEncoding::getCharSizeAt(const uint8_t* data, int32_t length, int32_t pos) {
  uint32_t c;
  int32_t np = decodeAt(c, data, length, pos);
  return np < 0 ? -1 : np - pos;
}

// Counts bytes, not units, and leaves out the terminator. The text must hold a zero unit, as
// nothing else stops the loop.
int32_t CUTF16CharEncoding::getTerminatedLength(const uint8_t* data) {
  int32_t n = 0;
  while (unit16(data, n)) n += 2;
  return n;
}

int32_t CUTF16CharEncoding::getCharOffset(const uint8_t* data, int32_t length, int32_t index) {
  return walkToIndex(*this, data, length, index, 2);
}

// Moves in whole units from pos, so the caller has to pass a position on a unit boundary. Started
// at the low half of a pair, it goes on to the character after it.
int32_t CUTF16CharEncoding::findCharStart(const uint8_t* data, int32_t length, int32_t pos) {
  uint32_t c;
  for (int32_t p = pos < 0 ? 0 : pos; p + 2 <= length; p += 2)
    if (decodeAt(c, data, length, p) >= 0) return p;
  return -1;
}

int32_t CUTF16CharEncoding::decodeNext(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  for (int32_t p = pos < 0 ? 0 : pos; p + 2 <= length; p += 2) {
    int32_t np = decodeAt(c, data, length, p);
    if (np >= 0) return np;
  }
  return -1;
}

int32_t CUTF16CharEncoding::findPreviousCharStart(const uint8_t* data, int32_t, int32_t pos) {
  for (int32_t i = pos - 2; i >= 0; i -= 2) {
    uint16_t u = unit16(data, i);
    if (!isLowSurrogate(u)) return i;
    // A low surrogate counts only together with the high one before it, and then the pair starts
    // two bytes earlier; without one it is passed over.
    if (i >= 2 && isHighSurrogate(unit16(data, i - 2))) return i - 2;
  }
  return -1;
}

// Reads the one character that ends at pos without skipping: a low surrogate with no high one in
// front gives -1.
int32_t CUTF16CharEncoding::decodeBefore(uint32_t& c, const uint8_t* data, int32_t, int32_t pos) {
  int32_t i = pos - 2;
  if (i < 0) return -1;
  uint16_t u = unit16(data, i);
  if (isLowSurrogate(u)) {
    if (i < 2) return -1;
    uint16_t high = unit16(data, i - 2);
    if (!isHighSurrogate(high)) return -1;
    c = 0x10000 + ((high - 0xD800u) << 10) + (u - 0xDC00u);
    return i - 2;
  }
  c = u;
  return i;
}

int32_t CUTF16CharEncoding::decodePrevious(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  // Decoding at the low half of a pair fails, so the loop steps back once more and decodes the
  // whole pair from its high half.
  for (int32_t i = pos - 2; i >= 0; i -= 2)
    if (decodeAt(c, data, length, i) >= 0) return i;
  return -1;
}

// ---- UTF-32 ----

int32_t CUTF32CharEncoding::encodeChar(uint32_t c, uint8_t* buffer, int32_t bufferSize, int32_t pos) {
  // Room is the only condition: the value is stored as it is, with no range check, and decodeAt
  // reads it back the same way.
  if (pos < 0 || pos + 4 > bufferSize) return pos;
  std::memcpy(buffer + pos, &c, 4);
  return pos + 4;
}
int32_t CUTF32CharEncoding::getEncodedSize(uint32_t) { return 4; }
int32_t CUTF32CharEncoding::getCharSizeAt(const uint8_t*, int32_t length, int32_t pos) {
  return pos >= 0 && pos + 4 <= length ? 4 : -1;
}
int32_t CUTF32CharEncoding::countChars(const uint8_t*, int32_t length, int32_t pos) {
  // The division drops an incomplete unit at the end: 10 bytes count as 2 characters.
  return length > pos ? (length - pos) / 4 : 0;
}
int32_t CUTF32CharEncoding::getTerminatedLength(const uint8_t* data) {
  int32_t n = 0;
  while (unit32(data, n)) n += 4;
  return n;
}
int32_t CUTF32CharEncoding::getCharOffset(const uint8_t*, int32_t length, int32_t index) {
  return index >= 0 && index * 4 <= length ? index * 4 : -1;
}
int32_t CUTF32CharEncoding::findCharStart(const uint8_t*, int32_t length, int32_t pos) {
  return pos >= 0 && pos + 4 <= length ? pos : -1;
}
int32_t CUTF32CharEncoding::decodeAt(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  if (pos < 0 || pos + 4 > length) return -1;
  c = unit32(data, pos);
  return pos + 4;
}
int32_t CUTF32CharEncoding::decodeNext(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  return decodeAt(c, data, length, pos);
}
// With a fixed width the previous start is plain arithmetic; a position below 4 has no whole unit
// before it.
int32_t CUTF32CharEncoding::findPreviousCharStart(const uint8_t*, int32_t, int32_t pos) {
  return pos > 3 ? pos - 4 : -1;
}
int32_t CUTF32CharEncoding::decodeBefore(uint32_t& c, const uint8_t* data, int32_t, int32_t pos) {
  if (pos < 4) return -1;
  c = unit32(data, pos - 4);
  return pos - 4;
}
int32_t CUTF32CharEncoding::decodePrevious(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  return decodeBefore(c, data, length, pos);
}

// ---- singletons ----

namespace {
// Never destroyed: a string freed late in the process's exit still reads
// through its encoding. Static storage, so nothing is left on the heap.
template <class T>
T* lastingEncoding() {
  // Each encoding type gets its own buffer and pointer from the template. The object is built in
  // place on the first call, and the language lets only one thread do that. Only the pointer is a
  // static object, so no destructor runs at exit.
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* encoding = new (storage) T();
  return encoding;
}

// The creation function passed to getSingleton. It wraps the lasting object instead of allocating
// one, so the registry and encodingOf lead to the same address.
template <class T>
P<T>& makeEncoding(P<T>& out) {
  out = P<T>(lastingEncoding<T>());
  return out;
}
} // namespace

P<CCPCharEncoding> getCPCharEncoding() {
  // One static slot for each accessor: its address identifies the entry and is the same on every
  // call, so two accessors must not share a slot.
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CCPCharEncoding>(&key, &makeEncoding<CCPCharEncoding>);
}
P<CLatin1CharEncoding> getLatin1CharEncoding() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CLatin1CharEncoding>(&key, &makeEncoding<CLatin1CharEncoding>);
}
P<CUTF8CharEncoding> getUTF8CharEncoding() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CUTF8CharEncoding>(&key, &makeEncoding<CUTF8CharEncoding>);
}
P<CUTF16CharEncoding> getUTF16CharEncoding() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CUTF16CharEncoding>(&key, &makeEncoding<CUTF16CharEncoding>);
}
P<CUTF32CharEncoding> getUTF32CharEncoding() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CUTF32CharEncoding>(&key, &makeEncoding<CUTF32CharEncoding>);
}

// The same objects the accessors register, without a look-up in the
// registry: every string construction asks for one.
P<ICharEncoding> encodingOf(EncodingId id) {
  switch (id) {
  case EncodingCodePage: return P<ICharEncoding>(lastingEncoding<CCPCharEncoding>());
  case EncodingLatin1: return P<ICharEncoding>(lastingEncoding<CLatin1CharEncoding>());
  case EncodingUTF8: return P<ICharEncoding>(lastingEncoding<CUTF8CharEncoding>());
  case EncodingUTF16: return P<ICharEncoding>(lastingEncoding<CUTF16CharEncoding>());
  case EncodingUTF32: return P<ICharEncoding>(lastingEncoding<CUTF32CharEncoding>());
  // An id outside the five gives a null pointer, which the caller has to check before use.
  default: return nullptr;
  }
}

} // namespace veko

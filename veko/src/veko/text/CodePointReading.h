#pragma once

#include <cstdint>
#include <cstring>

#include "veko/text/CharEncodings.h"
#include "veko/win32/CodePage.h"

namespace veko {

// Inline readers of one code point for the string library's hot loops (the
// cursor's blocks, the converting constructor). Each does what the
// encoding's decodeNext does at pos, invalid bytes skipped, but reads plain
// ASCII, BMP units and well-formed two- and three-byte UTF-8 in place and
// hands every other case to the encoding's own decodeAt by a direct, not a
// virtual, call. They advance pos and answer false at the end of the bytes.
// They are forced inline: in the large converting loops the compiler would
// otherwise call them, which costs more than the reading itself.

inline uint16_t loadUnit16(const uint8_t* data, int32_t pos) {
  uint16_t u;
  std::memcpy(&u, data + pos, 2);
  return u;
}

// The rare cases, out of line so that the hot loops keep their registers.
[[gnu::noinline]] inline int32_t decodeUTF8Rare(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  return getUTF8CharEncoding()->CUTF8CharEncoding::decodeAt(c, data, length, pos);
}
[[gnu::noinline]] inline int32_t decodeUTF16Rare(uint32_t& c, const uint8_t* data, int32_t length, int32_t pos) {
  return getUTF16CharEncoding()->CUTF16CharEncoding::decodeAt(c, data, length, pos);
}

[[gnu::always_inline]] inline bool readUTF8(const uint8_t* data, int32_t length, int32_t& pos, uint32_t& c) {
  while (pos < length) {
    uint8_t b = data[pos];
    if (b < 0x80) {
      c = b;
      ++pos;
      return true;
    }
    // The same tests as decodeAt for the common multi-byte forms.
    if ((b & 0xF0) == 0xE0 && pos + 3 <= length && (data[pos + 1] & 0xC0) == 0x80 &&
        (data[pos + 2] & 0xC0) == 0x80) {
      uint32_t v = ((b & 0x0Fu) << 12) | ((data[pos + 1] & 0x3Fu) << 6) | (data[pos + 2] & 0x3Fu);
      // Overlong forms and encoded surrogates go to decodeAt, which refuses them.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        c = v;
        pos += 3;
        return true;
      }
    }
    if ((b & 0xE0) == 0xC0 && b >= 0xC2 && pos + 2 <= length && (data[pos + 1] & 0xC0) == 0x80) {
      c = ((b & 0x1Fu) << 6) | (data[pos + 1] & 0x3Fu);
      pos += 2;
      return true;
    }
    // A local for the out-of-line call keeps c itself in a register.
    uint32_t decoded = 0;
    int32_t next = decodeUTF8Rare(decoded, data, length, pos);
    if (next >= 0) {
      c = decoded;
      pos = next;
      return true;
    }
    ++pos;
  }
  return false;
}

[[gnu::always_inline]] inline bool readUTF16(const uint8_t* data, int32_t length, int32_t& pos, uint32_t& c) {
  while (pos + 2 <= length) {
    uint16_t u = loadUnit16(data, pos);
    if (u < 0xD800 || u > 0xDFFF) {
      c = u;
      pos += 2;
      return true;
    }
    uint32_t decoded = 0;
    int32_t next = decodeUTF16Rare(decoded, data, length, pos);
    if (next >= 0) {
      c = decoded;
      pos = next;
      return true;
    }
    pos += 2;
  }
  return false;
}

[[gnu::always_inline]] inline bool readLatin1(const uint8_t* data, int32_t length, int32_t& pos, uint32_t& c) {
  if (pos >= length) return false;
  c = data[pos++];
  return true;
}

[[gnu::always_inline]] inline bool readCodePage(const uint8_t* data, int32_t length, int32_t& pos, uint32_t& c) {
  if (pos >= length) return false;
  uint8_t b = data[pos++];
  c = b < 0x80 ? b : win32::decodeAnsiByte(b);
  return true;
}

[[gnu::always_inline]] inline bool readUTF32(const uint8_t* data, int32_t length, int32_t& pos, uint32_t& c) {
  if (pos + 4 > length) return false;
  std::memcpy(&c, data + pos, 4);
  pos += 4;
  return true;
}

} // namespace veko

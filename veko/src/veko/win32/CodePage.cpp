#include "veko/win32/CodePage.h"

namespace veko::win32 {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five bytes the code page leaves
// undefined convert to the control character of the same value, as the
// system's conversion does.
const char16_t high1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t decodeAnsiByte(uint8_t byte) noexcept {
  if (byte >= 0x80 && byte < 0xA0) return high1252[byte - 0x80];
  return byte;
}

int32_t encodeAnsiChar(char16_t unit, uint8_t* out, int32_t room) noexcept {
  if (room < 1) return -1;
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    *out = static_cast<uint8_t>(unit);
    return 1;
  }
  for (int i = 0; i < 32; ++i) {
    if (high1252[i] == unit) {
      *out = static_cast<uint8_t>(0x80 + i);
      return 1;
    }
  }
  return -1;
}

int32_t codePageMaxCharSize() noexcept { return 1; }

} // namespace veko::win32

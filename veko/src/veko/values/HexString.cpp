/*
 * Converts between bytes and hexadecimal text, with one digit decoder that reports a bad character
 * as -1 and leaves the error to its caller.
 */
#include "veko/values/HexString.h"

#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/text/Localize.h"

namespace veko {

int32_t hexDigitValue(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int32_t>(c - 'a' + 10);
  return -1;
}

String toHexString(const void* bytes, int32_t count) {
  static constexpr char Digits[] = "0123456789abcdef";
  if (!bytes || count <= 0) return String::fromCodePage("", 0);
  const auto* in = static_cast<const uint8_t*>(bytes);
  std::vector<char> out(static_cast<size_t>(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    // The high half goes first: 0x3c becomes '3', then 'c'.
    out[2 * static_cast<size_t>(i)] = Digits[in[i] >> 4];
    out[2 * static_cast<size_t>(i) + 1] = Digits[in[i] & 15];
  }
  return String::fromCodePage(out.data(), static_cast<int32_t>(out.size()));
}

void fromHexString(const String& text, IMemoryBlock* block, int32_t offset) {
  // A negative offset would write before the buffer.
  if (offset < 0) throw CInvalidArgError(String::fromLatin1("offset"), String::fromLatin1("fromHexString"));
  int32_t n = text.getLength() / 2;
  block->setSize(offset + n);
  // The pointer is taken after setSize, since resizing may move the buffer.
  uint8_t* out = block->getData() + offset;
  CharPosition pos = text->getPosition(0);
  for (int32_t i = 0; i < n; ++i) {
    // The two reads must stay in this order, as each advances pos. With offset 4, "0aFF1" gives n
    // = 2 and a block of 6 bytes, with 0x0a at index 4 and 0xff at 5.
    int32_t high = hexDigitValue(text->nextChar(pos));
    int32_t low = hexDigitValue(text->nextChar(pos));
    if (high < 0 || low < 0) throw CParseError(localize("veko.parseHex.Error", "Error parsing hex data."));
    out[i] = static_cast<uint8_t>((high << 4) | low);
  }
}

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace veko {

class IMemoryBlock;

// Two lower-case hexadecimal digits per byte, high half first, no separators.
String toHexString(const void* bytes, int32_t count);

// Decodes hexadecimal text (either case) into the block from offset on:
// the block's size becomes offset + length / 2 (an odd last character is
// not read). A non-digit throws CParseError "Error parsing hex data."; the
// block then keeps its new size and the bytes written so far.
void fromHexString(const String& text, IMemoryBlock* block, int32_t offset);
inline void parseHex(const String& text, IMemoryBlock* block, int32_t offset) { fromHexString(text, block, offset); }

// The value of one hexadecimal digit (0-9, A-F, a-f), or -1.
int32_t hexDigitValue(uint32_t c);

} // namespace veko

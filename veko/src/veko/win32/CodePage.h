#pragma once

#include <cstdint>

namespace veko::win32 {

// The system code page is fixed to Windows-1252: one byte per character.
// One byte to one UTF-16 unit; 0 when nothing is produced.
char16_t decodeAnsiByte(uint8_t byte) noexcept;
// One UTF-16 unit to at most codePageMaxCharSize() bytes; -1 when the code
// page has no byte for it.
int32_t encodeAnsiChar(char16_t unit, uint8_t* out, int32_t room) noexcept;
int32_t codePageMaxCharSize() noexcept;

} // namespace veko::win32

#pragma once

#include <cstdint>

namespace veko::win32 {

// Debugger output: stderr, and only when TRACKWRIGHT_DEBUG_OUTPUT is set.
void outputDebugText(const char16_t* text);
// Gives up the processor for one millisecond.
void sleepBriefly();
// One byte of code-page text to its UTF-16 unit; 0 when it stands for none.
char16_t codePageCharToUTF16(uint8_t byte);

} // namespace veko::win32

#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace veko::win32 {

// System errors keep the Win32 codes that callers test; errno values are
// mapped onto them here and nowhere else. An errno without a Win32
// counterpart becomes ErrnoCodeBase | errno.
inline constexpr uint32_t ErrnoCodeBase = 0x20000000;

uint32_t errorFromErrno(int errnoValue) noexcept;
// The system's text for a code; empty when it has none.
String getSystemErrorText(uint32_t code);
// Codes 2 and 3 throw CFileNotFoundError (with the URI when `uri` is one);
// others throw CError with "%ERRORDESC%" replaced by the system text.
[[noreturn]] void throwSystemError(uint32_t code, const String& message, IBase* uri);
// throwSystemError for the current errno.
[[noreturn]] void throwErrno(const String& message, IBase* uri = nullptr);

} // namespace veko::win32

#pragma once

#include <cerrno>
#include <cstdint>

#include "veko/text/String.h"

namespace veko::win32 {

// System errors keep the Win32 codes that callers test; errno values are
// mapped onto them here and nowhere else. An errno without a Win32
// counterpart becomes ErrnoCodeBase | errno.
inline constexpr uint32_t ErrnoCodeBase = 0x20000000;

// The Win32 codes that several sources test or return.
inline constexpr uint32_t ErrorFileNotFound = 2;
inline constexpr uint32_t ErrorPathNotFound = 3;
inline constexpr uint32_t ErrorAccessDenied = 5;
inline constexpr uint32_t ErrorNotSameDevice = 17;
inline constexpr uint32_t ErrorFileExists = 80;
inline constexpr uint32_t ErrorAlreadyExists = 183;

uint32_t errorFromErrno(int errnoValue) noexcept;
// errorFromErrno of the current errno.
inline uint32_t errorFromLastErrno() noexcept { return errorFromErrno(errno); }
// The system's text for a code; empty when it has none.
String getSystemErrorText(uint32_t code);
// Codes 2 and 3 throw CFileNotFoundError (with the URI when `uri` is one);
// others throw CError with "%ERRORDESC%" replaced by the system text.
[[noreturn]] void throwSystemError(uint32_t code, const String& message, IBase* uri);
// throwSystemError for the current errno.
[[noreturn]] void throwErrno(const String& message, IBase* uri = nullptr);

} // namespace veko::win32

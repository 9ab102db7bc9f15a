#pragma once

#include <cstdint>

namespace veko::win32 {

// The platform layer chooses between Windows calls with these tests. Linux
// answers as Windows 10 (NT 10.0), the newest version the system knows, so
// every such choice takes the newest path.
inline constexpr int32_t ReportedMajorVersion = 10;
inline constexpr int32_t ReportedMinorVersion = 0;

bool isWindowsNT();
// The NT pair applies on NT, the 9x pair elsewhere; a major of -1 means no
// version of that line qualifies.
bool isWindowsVersionAtLeast(int32_t ntMajor, int32_t ntMinor, int32_t major9x, int32_t minor9x);
// True on NT when the major version is exactly `major` and the minor at least `minMinor`.
bool isWindowsNTVersion(int32_t major, int32_t minMinor);

} // namespace veko::win32

#pragma once

#include <cstdint>

namespace veko::win32 {

// FILETIME counts 100 ns ticks since 1601-01-01 UTC; these are the 109,207
// days from there to 1900-01-01, the epoch of our time values.
inline constexpr int64_t FileTimeAt1900 = 94354848000000000;

inline int64_t fileTimeToMicroseconds(int64_t fileTime) { return (fileTime - FileTimeAt1900) / 10; }
inline int64_t fileTimeToMilliseconds(int64_t fileTime) { return (fileTime - FileTimeAt1900) / 10000; }
inline int64_t microsecondsToFileTime(int64_t t) { return (t + FileTimeAt1900 / 10) * 10; }

// Seconds from 1900-01-01 to the Unix epoch.
inline constexpr int64_t UnixEpochSeconds = 2208988800;

} // namespace veko::win32

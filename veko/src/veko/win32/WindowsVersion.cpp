/*
 * Answers version tests from the fixed reported version, with isWindowsNT choosing which pair of
 * arguments counts.
 */
#include "veko/win32/WindowsVersion.h"

namespace veko::win32 {

bool isWindowsNT() { return true; }

bool isWindowsVersionAtLeast(int32_t ntMajor, int32_t ntMinor, int32_t major9x, int32_t minor9x) {
  int32_t major = isWindowsNT() ? ntMajor : major9x;
  int32_t minor = isWindowsNT() ? ntMinor : minor9x;
  if (major == -1) return false;
  // Against 10.0, a request for 6.1 passes on the major number alone, while 10.1 fails because 0
  // is below 1.
  return ReportedMajorVersion > major || (ReportedMajorVersion == major && ReportedMinorVersion >= minor);
}

bool isWindowsNTVersion(int32_t major, int32_t minMinor) {
  if (!isWindowsNT() || major == -1) return false;
  return ReportedMajorVersion == major && ReportedMinorVersion >= minMinor;
}

} // namespace veko::win32

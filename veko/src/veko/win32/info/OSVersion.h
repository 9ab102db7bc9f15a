#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/values/CVersion.h"

namespace veko::win32 {

// What Linux reports of itself: the kernel (uname) and the distribution
// (/etc/os-release), in UTF-8.
struct SOSFacts {
  std::string sysname;  // "Linux"
  std::string release;  // "6.1.0-18-amd64"
  std::string machine;  // "x86_64"
  std::map<std::string, std::string> osRelease;
};

// The key=value lines of an os-release file; values may be quoted, with
// back-slash escapes inside double quotes.
std::map<std::string, std::string> parseOsRelease(const std::string& text);

// The kernel's version: major, minor and the patch level as the build.
void parseKernelRelease(const std::string& release, int32_t& major, int32_t& minor, int32_t& build);

// The display name. As on Windows it is the product name, then the
// service text, " (build %d)" and the architecture: the distribution's
// PRETTY_NAME (else NAME and VERSION), then "Linux <release>" in the place
// of the service pack, then the build, then ", 64-bit" on x86_64 and
// ", 32-bit" on x86.
String buildOSName(const SOSFacts& facts);

// The version of the running system; throws CException "Failed to get the
// version of of the operating system" when uname fails.
P<COSVersionInfo> readOSVersion();
P<COSVersionInfo> makeOSVersion(const SOSFacts& facts);

} // namespace veko::win32

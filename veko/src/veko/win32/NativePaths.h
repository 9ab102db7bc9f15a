#pragma once

#include <fstream>
#include <string>
#include <sys/types.h>

namespace veko::win32 {

// The folder of a native path: "." for a bare name, "/" for an entry of the root.
inline std::string folderOfNativePath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The root keeps its one slash.
inline std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread).
inline mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

} // namespace veko::win32

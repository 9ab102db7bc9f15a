/*
 * Carries plain std::string paths and texts into the library's String and IURI types and back, and
 * reads, writes and probes real files as raw bytes.
 */
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "veko/text/String.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

// Small helpers shared by the tests that work on real files.
namespace veko::test {

inline String u8(const std::string& text) { return String::fromUTF8(text); }
inline std::string show(const String& s) { return s.isNull() ? std::string("<null>") : s.toStdString(); }
inline P<IURI> fileURI(const std::string& path) { return getPathes()->nativePathToURI(u8(path)); }
inline std::string pathOf(const IURI& uri) { return uriToPath(uri).toStdString(); }

// lstat looks at the link itself, so a dangling link counts as existing.
inline bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// A file that cannot be opened gives the same empty string as an empty file.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream flushes and closes at the end of the statement, so the content can be read
// back at once.
inline void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

} // namespace veko::test

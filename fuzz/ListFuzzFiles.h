#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"

// The playlist and cue-sheet readers take files: each input is written
// into one private folder, which becomes the current folder, so that a
// list can also be opened by a relative path as hosts do.
namespace veko::fuzz {

inline const std::string& listFolder() {
  static const std::string folder = [] {
    // A plain array outlives every object with a destructor, so the exit
    // handler below may still read it.
    static char pattern[] = "/tmp/brindlex-list-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    require(made != nullptr, "a private folder for the inputs");
    require(::chdir(made) == 0, "the private folder is the current folder");
    // Gone when the run ends, so replays leave nothing behind.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(pattern, ignored);
    });
    return std::string(made);
  }();
  return folder;
}

inline void writeListFile(const std::string& name, const std::string& bytes) {
  listFolder();
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readListFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void removeListFile(const std::string& name) { ::unlink(name.c_str()); }

// An entry a reader hands out: a local file with an absolute path or a
// web address, as URI text.
inline bool isAcceptedEntryText(const std::string& uri) {
  size_t colon = uri.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = uri.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme == "http" || scheme == "https") return true;
  return scheme == "file" && uri.compare(colon, 3, "://") == 0;
}

// A text from a C library, its characters beyond ASCII as "?": enough to
// read a URI's scheme.
inline std::string asciiOf(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

} // namespace veko::fuzz

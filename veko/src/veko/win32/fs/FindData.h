#pragma once

#include <cstdint>
#include <string>

#include "veko/text/String.h"

namespace veko::win32 {

// The attribute bits that callers test.
inline constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// What a folder search tells of one entry (WIN32_FIND_DATAW). Times are
// microseconds since 1900-01-01 UTC. Linux stand-ins: an entry is hidden
// when its name begins with "."; read-only when no one may write it; the
// creation time is the birth time (statx), or the time set through
// setCreationTime (kept in an extended attribute, since Linux cannot set a
// birth time), or else the earlier of the last change and the last write.
struct SFindData {
  uint32_t attributes = 0;
  int64_t creationTime = 0;
  int64_t lastAccessTime = 0;
  int64_t lastWriteTime = 0;
  int64_t size = 0;
  String name;
};

// The extended attribute that keeps a creation time set by us.
inline constexpr const char* CreationTimeAttribute = "user.brindlex.creationtime";

// Reads the entry at `path` following links, a dangling link describing
// itself; the name is the path's last component. False with errno set when
// it cannot be read.
bool readFindData(const std::string& path, SFindData& data);
// Stores a creation time for readFindData; false with errno set.
bool writeCreationTime(const std::string& path, int64_t time);

// Windows wildcard matching of a file name, without regard to case: "*"
// any run, "?" one character; "*.*" (like "*" and the empty pattern) takes
// every name, and a pattern ending in "." takes only names without a dot.
bool matchesWildcard(const String& name, const String& pattern);

} // namespace veko::win32

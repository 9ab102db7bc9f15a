/*
 * Fills SFindData from statx with Windows-style attributes and times, stores a chosen creation
 * time in an extended attribute, and matches names against wildcards. writeCreationTime and
 * readCreationTime share one layout of eight bytes, lowest first, so readFindData gets back the
 * number that was stored. matchesWildcard settles the special patterns and lowers the case of both
 * texts before matchFrom walks them.
 */
#include "veko/win32/fs/FindData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "veko/win32/FileTime.h"

namespace veko::win32 {

namespace {

int64_t toMicroseconds(const struct statx_timestamp& t) {
  // tv_nsec counts forward even for times before 1970, so adding it is right for negative seconds
  // too; 1999 ns gives 1 microsecond.
  return (static_cast<int64_t>(t.tv_sec) + UnixEpochSeconds) * 1000000 + t.tv_nsec / 1000;
}

bool readCreationTime(const std::string& path, int64_t& time) {
  unsigned char bytes[8];
  // A value of any other length is refused: a shorter one returns a smaller count, a longer one
  // fails.
  if (::getxattr(path.c_str(), CreationTimeAttribute, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes))
    return false;
  uint64_t value = 0;
  // Starts at the highest byte, the reverse of writeCreationTime: bytes 01 02 00... give 0x0201,
  // or 513.
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  time = static_cast<int64_t>(value);
  return true;
}

// Names compared without regard to case, as one UTF-16 text each (the
// Strings must be terminated UTF-16 for a view of their data).
using WideView = std::u16string_view;

// The view borrows the String's data, so the String must outlive it.
WideView viewOf(const String& s) {
  const char16_t* data = s.wideData();
  return data ? WideView(data) : WideView();
}

// A surrogate pair counts as one character, so "?" takes both units; a high surrogate at the very
// end counts alone.
size_t unitsOfOne(WideView text, size_t at) {
  char16_t c = text[at];
  return c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() ? 2 : 1;
}

bool matchFrom(WideView name, size_t n, WideView pattern, size_t p) {
  // Backtracking over the last "*" only keeps the walk linear in practice.
  size_t starP = WideView::npos, starN = 0;
  // On a mismatch the last "*" swallows one more character and the walk resumes behind it. With
  // "abab" and "*ab", the pattern ends at unit 2, the star grows to two characters, and the second
  // "ab" matches.
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == u'?') {
      n += unitsOfOne(name, n);
      ++p;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++n;
      ++p;
    } else if (starP != WideView::npos) {
      starN += unitsOfOne(name, starN);
      n = starN;
      p = starP;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

} // namespace

bool readFindData(const std::string& path, SFindData& data) {
  struct statx info;
  unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, mask, &info) != 0) {
    // Only ENOENT can mean a dangling link, so only then is the link itself read; a path that
    // doesn't exist fails again here.
    if (errno != ENOENT) return false;
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, mask, &info) != 0) return false;
  }
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  // "/a/b//" gives "b", while "/" gives an empty name.
  std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);

  // Reset only after statx succeeded, so a failure leaves the caller's data as it was.
  data = SFindData();
  data.name = String::fromUTF8(name);
  if (S_ISDIR(info.stx_mode)) data.attributes |= FILE_ATTRIBUTE_DIRECTORY;
  else data.attributes |= FILE_ATTRIBUTE_ARCHIVE;
  if ((info.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) data.attributes |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") data.attributes |= FILE_ATTRIBUTE_HIDDEN;
  data.size = S_ISDIR(info.stx_mode) ? 0 : static_cast<int64_t>(info.stx_size);
  data.lastAccessTime = toMicroseconds(info.stx_atime);
  data.lastWriteTime = toMicroseconds(info.stx_mtime);
  // The stored attribute wins over the birth time, which counts only when statx reports having
  // filled it in.
  if (!readCreationTime(path, data.creationTime))
    data.creationTime = (info.stx_mask & STATX_BTIME)
                            ? toMicroseconds(info.stx_btime)
                            : std::min(data.lastWriteTime, toMicroseconds(info.stx_ctime));
  return true;
}

bool writeCreationTime(const std::string& path, int64_t time) {
  unsigned char bytes[8];
  uint64_t value = static_cast<uint64_t>(time);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return ::setxattr(path.c_str(), CreationTimeAttribute, bytes, sizeof bytes, 0) == 0;
}

bool matchesWildcard(const String& name, const String& pattern) {
  String lowerPattern = pattern.toLowerCase().toTerminatedWChar();
  WideView p = viewOf(lowerPattern);
  if (p.empty() || p == u"*" || p == u"*.*") return true;
  String lowerName = name.toLowerCase().toTerminatedWChar();
  WideView n = viewOf(lowerName);
  // "*." and "name." take names without an extension.
  if (p.back() == u'.') {
    if (n.find(u'.') != WideView::npos) return false;
    // "*." becomes "*" once names with a dot are out.
    p.remove_suffix(1);
  }
  return matchFrom(n, 0, p, 0);
}

} // namespace veko::win32

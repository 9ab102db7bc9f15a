/*
 * Works on local files and symbolic links through POSIX calls, with URIs turned into native paths
 * first. New content is made under a temporary name in the destination's folder and then renamed,
 * so the destination goes from old to new in one step. For a file copy, createTempFileBeside comes
 * first, then the caller fills the file, and moveTempFileIntoPlace or removeLocalFile ends it.
 * Failed system calls are thrown with the URI concerned, except in the yes-or-no tests and
 * removeLocalFile.
 */
#include "veko/win32/registry/LocalEntries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/NativePaths.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"

namespace veko::win32 {

namespace {

// Trailing slashes go because lstat on "link/" would follow the link instead of looking at it; a
// lone "/" is kept.
std::string nativePath(const IURI& uri) {
  std::string path = getPathes()->uriToNativePath(uri, false).toStdString();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

IBase* asBase(const IURI& uri) { return const_cast<IURI*>(&uri); }

} // namespace

bool isLocalFileURI(const IURI& uri) {
  return !uri.isEmpty() && uri.hasScheme() && uri.isScheme(String::fromLiteral("file"));
}

bool isLocalSymbolicLink(const IURI& uri) {
  if (!isLocalFileURI(uri)) return false;
  struct stat info;
  return ::lstat(nativePath(uri).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void copyLocalSymbolicLink(const IURI& source, const IURI& destination, bool overwrite) {
  std::string from = nativePath(source);
  std::string to = nativePath(destination);
  std::vector<char> target(4096);
  for (;;) {
    ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
    if (length < 0) throwErrno(String(), asBase(source));
    // readlink cuts a long target without an error, so a result that fills the buffer may be
    // incomplete and is read again with twice the room (4096, then 8192).
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  std::string text(target.begin(), target.end());
  if (!overwrite) {
    if (::symlink(text.c_str(), to.c_str()) == 0) return;
    if (errno == EEXIST) throwSystemError(ErrorFileExists, String(), asBase(destination));
    throwErrno(String(), asBase(destination));
  }
  // Made under a name of its own first, so the old entry is replaced whole.
  size_t slash = to.rfind('/');
  // For /a/b the stem is /a/.b. and a full name looks like /a/.b.0000002A.part. Staying in the
  // same folder keeps the rename within one file system.
  std::string stem = to.substr(0, slash + 1) + "." + to.substr(slash + 1) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", drawSecureRandom32());
    std::string temp = stem + digits + ".part";
    if (::symlink(text.c_str(), temp.c_str()) != 0) {
      // The name is taken; another random one is drawn, up to 100 times.
      if (errno == EEXIST) continue;
      throwErrno(String(), asBase(destination));
    }
    if (::rename(temp.c_str(), to.c_str()) != 0) {
      // unlink may overwrite errno, so the rename's error is kept for the report.
      int error = errno;
      ::unlink(temp.c_str());
      errno = error;
      throwErrno(String(), asBase(destination));
    }
    return;
  }
  throwSystemError(ErrorFileExists, String(), asBase(destination));
}

bool isSameLocalEntry(const IURI& a, const IURI& b) {
  if (!isLocalFileURI(a) || !isLocalFileURI(b)) return false;
  struct stat first, second;
  // stat follows links, so a link and the file it points to count as the same entry. If either
  // cannot be examined, the answer is false.
  if (::stat(nativePath(a).c_str(), &first) != 0 || ::stat(nativePath(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

P<IURI> createTempFileBeside(const IURI& destination) {
  std::string to = nativePath(destination);
  std::string temp;
  if (uint32_t code = createSiblingTempFile(to, temp)) throwSystemError(code, String(), asBase(destination));
  // Made private; the copy gets the mode of the file it replaces, or that
  // of a new file, as an overwriting open would leave it.
  struct stat info;
  // A new file under umask 022 gets 0644. Setting the mode before the rename means the destination
  // never shows up with the temporary file's private mode.
  mode_t mode = ::stat(to.c_str(), &info) == 0 ? (info.st_mode & 07777) : (0666 & ~currentUmask());
  if (::chmod(temp.c_str(), mode) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    throwErrno(String(), asBase(destination));
  }
  return getPathes()->nativePathToURI(String::fromUTF8(temp));
}

bool moveTempFileIntoPlace(const IURI& temp, const IURI& destination, bool overwrite) {
  std::string from = nativePath(temp);
  std::string to = nativePath(destination);
  if (overwrite) {
    if (::rename(from.c_str(), to.c_str()) != 0) throwErrno(String(), asBase(destination));
    return true;
  }
  uint32_t code = renameNoReplace(from, to);
  // 183 is the Windows code for "already exists". The temporary file is then still there, for the
  // caller to remove.
  if (code == 183) return false;
  if (code != 0) throwSystemError(code, String(), asBase(destination));
  return true;
}

void removeLocalFile(const IURI& uri) { ::unlink(nativePath(uri).c_str()); }

} // namespace veko::win32

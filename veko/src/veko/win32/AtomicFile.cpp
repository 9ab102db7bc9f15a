#include "veko/win32/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"

namespace veko {

namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Throws the current errno after removing the temporary file.
[[noreturn]] void failAndRemove(int fd, const std::string& tempPath, IBase* uri) {
  int error = errno;
  if (fd >= 0) ::close(fd);
  ::unlink(tempPath.c_str());
  errno = error;
  win32::throwErrno(String(), uri);
}

void writeNative(const std::string& path, const void* bytes, size_t count, IBase* uri) {
  // A name of our own in the same folder, so the rename stays on one file
  // system; created as a new file would be (0666 less the umask).
  static std::atomic<unsigned> counter{0};
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) win32::throwErrno(String(), uri);
  // The replacement keeps the old file's permissions.
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && ::fchmod(fd, info.st_mode & 07777) != 0) failAndRemove(fd, tempPath, uri);
  if (!win32::writeAll(fd, bytes, count)) failAndRemove(fd, tempPath, uri);
  if (::fsync(fd) != 0) failAndRemove(fd, tempPath, uri);
  if (::close(fd) != 0) failAndRemove(-1, tempPath, uri);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) failAndRemove(-1, tempPath, uri);
  // The rename itself becomes durable with the folder's entry.
  int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

} // namespace

void writeFileAtomically(IURI& uri, const void* bytes, size_t count) {
  writeNative(getPathes()->uriToNativePath(uri, false).toStdString(), bytes, count, &uri);
}

void writeFileAtomically(const String& nativePath, const void* bytes, size_t count) {
  writeNative(nativePath.toStdString(), bytes, count, nullptr);
}

bool keepDamagedFile(IURI& uri) {
  std::string path = getPathes()->uriToNativePath(uri, false).toStdString();
  if (path.empty()) return false;
  return ::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

} // namespace veko

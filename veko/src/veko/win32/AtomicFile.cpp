#include "veko/win32/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/NativePaths.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"

namespace veko {

namespace {

// Throws the current errno after removing the temporary file.
[[noreturn]] void failAndRemove(int fd, const std::string& tempPath, IBase* uri) {
  int error = errno;
  if (fd >= 0) ::close(fd);
  ::unlink(tempPath.c_str());
  errno = error;
  win32::throwErrno(String(), uri);
}

// Removes "<name>.tmp<pid>-<n>" files of ours beside the file whose
// process no longer runs: partial copies that a kill during a save left.
void removeStaleNative(const std::string& path) {
  std::string folder = win32::folderOfNativePath(path);
  std::string prefix = path.substr(path.rfind('/') + 1) + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    std::string rest = name.substr(prefix.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
      continue;
    long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::string full = folder + "/" + name;
    struct stat info;
    if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlink(full.c_str());
  }
  ::closedir(dir);
}

void writeNative(const std::string& path, const void* bytes, size_t count, IBase* uri, unsigned newFileMode) {
  removeStaleNative(path);
  // A name of our own in the same folder, so the rename stays on one file
  // system; the user's alone while it holds a partial copy.
  static std::atomic<unsigned> counter{0};
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) win32::throwErrno(String(), uri);
  // The replacement keeps the old file's permissions; a new file gets what
  // creating it would have given.
  struct stat info;
  mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : (newFileMode & 0777 & ~win32::currentUmask());
  if (::fchmod(fd, mode) != 0) failAndRemove(fd, tempPath, uri);
  if (!win32::writeAll(fd, bytes, count)) failAndRemove(fd, tempPath, uri);
  if (::fsync(fd) != 0) failAndRemove(fd, tempPath, uri);
  if (::close(fd) != 0) failAndRemove(-1, tempPath, uri);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) failAndRemove(-1, tempPath, uri);
  // The rename itself becomes durable with the folder's entry.
  int dir = ::open(win32::folderOfNativePath(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

} // namespace

void writeFileAtomically(IURI& uri, const void* bytes, size_t count) {
  writeNative(getPathes()->uriToNativePath(uri, false).toStdString(), bytes, count, &uri, 0666);
}

void writeFileAtomically(const String& nativePath, const void* bytes, size_t count, unsigned newFileMode) {
  writeNative(nativePath.toStdString(), bytes, count, nullptr, newFileMode);
}

void removeStaleTemporaries(const String& nativePath) { removeStaleNative(nativePath.toStdString()); }

bool keepDamagedFile(IURI& uri) {
  std::string path = getPathes()->uriToNativePath(uri, false).toStdString();
  if (path.empty()) return false;
  return ::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

} // namespace veko

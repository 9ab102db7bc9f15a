/*
 * Lets an output be written under a hidden temporary name and then put in place in one step.
 * stagingPathFor makes the name, the writer fills that file, and commitStagedFile syncs it,
 * carries over permissions and renames it; discardStagedFile is the way out when the work is given
 * up. Errors are thrown with the final path, after the staged file is removed. A successful commit
 * also clears partial files that ended processes left for the same output.
 */
#include "trackwright/encoding/OutputFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "veko/files/AtomicFile.h"
#include "veko/text/String.h"
#include "veko/win32/SystemError.h"

namespace trackwright {

namespace {

// "a.flac" gives ".", "/a.flac" gives "/" and "/m/a.flac" gives "/m".
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& path) {
  int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

[[noreturn]] void failAndDiscard(const std::string& stagingPath, const std::string& finalPath) {
  // The unlink in the discard may overwrite errno, which must still hold the first failure when it
  // is thrown.
  int error = errno;
  discardStagedFile(stagingPath);
  errno = error;
  veko::win32::throwErrno(veko::String::fromUTF8(finalPath));
}

struct SNameParts {
  std::string folder, stem, extension;
};

// The folder keeps its slash so the parts can simply be joined: "/m/a.b.flac" gives "/m/", "a.b"
// and ".flac". A leading dot starts no extension, so ".hidden" is all stem.
SNameParts partsOf(const std::string& finalPath) {
  size_t slash = finalPath.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {folder, name, std::string()};
  return {folder, name.substr(0, dot), name.substr(dot)};
}

// Hidden files of this output that killed encodes left: their process no
// longer runs.
void removeStalePartials(const std::string& finalPath) {
  SNameParts parts = partsOf(finalPath);
  const std::string prefix = "." + parts.stem + ".partial-";
  DIR* dir = ::opendir(parts.folder.empty() ? "." : parts.folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    // The length test comes before the subtraction, which would otherwise wrap around for a short
    // name.
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + parts.extension.size() ||
        name.compare(name.size() - parts.extension.size(), parts.extension.size(), parts.extension) != 0)
      continue;
    long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 only asks whether the process exists. ESRCH alone proves it is gone; EPERM, for
    // one, means it runs under another user, so the file stays.
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::string full = parts.folder + name;
    struct stat info;
    if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlink(full.c_str());
  }
  ::closedir(dir);
}

} // namespace

std::string stagingPathFor(const std::string& finalPath) {
  // The counter separates calls within a process, the salt separates processes that get the same
  // id. In process 812 the first name for "/m/a.flac" starts "/m/.a.partial-812-0-" and ends in
  // ".flac"; staying in the same folder lets rename replace the output in one step.
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  SNameParts parts = partsOf(finalPath);
  char unique[64];
  std::snprintf(unique, sizeof unique, ".partial-%ld-%u-%08x", static_cast<long>(::getpid()), counter++, salt);
  return parts.folder + "." + parts.stem + unique + parts.extension;
}

void commitStagedFile(const std::string& stagingPath, const std::string& finalPath) {
  // What took the output's place meanwhile (a pipe, a link) is checked
  // again: only a regular file is replaced.
  try {
    if (veko::saveTargetOf(finalPath) != finalPath) {
      errno = ELOOP;
      failAndDiscard(stagingPath, finalPath);
    }
  } catch (...) {
    discardStagedFile(stagingPath);
    throw;
  }
  int fd = ::open(stagingPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // With no staged file there is nothing to commit: the call returns without an error and the
    // output stays as it was.
    if (errno == ENOENT) return;
    failAndDiscard(stagingPath, finalPath);
  }
  // What the writer wrote reaches the disk before the name points at it.
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    failAndDiscard(stagingPath, finalPath);
  }
  // A replaced file keeps its permissions.
  struct stat old;
  // Set before the rename, so the final name does not appear with other permissions first. The
  // mask drops the file-type bits.
  if (::stat(finalPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  ::close(fd);
  if (::rename(stagingPath.c_str(), finalPath.c_str()) != 0) failAndDiscard(stagingPath, finalPath);
  // Syncing the file does not cover its directory entry; this makes the rename itself durable
  // where the folder can be opened.
  syncFolder(finalPath);
  removeStalePartials(finalPath);
}

void discardStagedFile(const std::string& stagingPath) noexcept {
  if (!stagingPath.empty()) ::unlink(stagingPath.c_str());
}

// Compares device and inode, so two links to one file count as the same. If either path cannot be
// examined the answer is false.
bool isSameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace trackwright

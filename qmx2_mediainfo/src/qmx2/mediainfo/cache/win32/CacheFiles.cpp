/*
 * Reads, writes, removes and examines files through POSIX calls for the media-file cache. A write
 * goes to a randomly named file beside the target and is renamed over it once complete, so a
 * reader finds either the old entry or the whole new one.
 */
#include "qmx2/mediainfo/cache/win32/CacheFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "veko/text/String.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"

namespace qmx2::mediainfo::cachefiles {

ReadResult readEntry(const std::string& path, int64_t maxBytes, std::string& bytes) {
  // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
  // from waiting on a FIFO, which the regular-file check then rejects.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
    ::close(fd);
    return ReadResult::Unreadable;
  }
  bytes.assign(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size fstat gave; the count check below reports it as
    // Unreadable.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (done != bytes.size()) return ReadResult::Unreadable;
  return ReadResult::Read;
}

void writeEntry(const std::string& path, const std::string& bytes) {
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(veko::win32::drawSecureRandom32()));
    tempPath = path + suffix;
    // O_EXCL fails on an existing name, and the loop then draws another suffix, up to 16 attempts.
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) veko::win32::throwErrno(veko::String::fromUTF8("Error creating a media-file cache entry (%ERRORDESC%)."));
  bool written = veko::win32::writeAll(fd, bytes.data(), bytes.size());
  // Saved at once, because close and unlink may change errno before the error is thrown.
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(tempPath.c_str(), path.c_str()) == 0) return;
  if (written) error = errno;
  ::unlink(tempPath.c_str());
  errno = error;
  veko::win32::throwErrno(veko::String::fromUTF8("Error writing a media-file cache entry (%ERRORDESC%)."));
}

bool removeEntry(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool statSource(const std::string& path, int64_t& size, int64_t& modifiedNs) {
  struct stat info;
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<int64_t>(info.st_size);
  // Whole nanoseconds: 5 s and 250 ns give 5000000250.
  modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

} // namespace qmx2::mediainfo::cachefiles

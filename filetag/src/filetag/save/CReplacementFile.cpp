#include "filetag/save/CReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"

namespace filetag::save {

namespace {

constexpr size_t CopyBlockBytes = 1 << 20;

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string localPathOf(const veko::IURI& uri) {
  std::string path = veko::getPathes()->uriToNativePath(uri, false).toStdString();
  if (path.empty()) {
    veko::P<veko::IURI> copy = uri.clone();
    throw veko::CURITypeNotSupportedError(copy.get());
  }
  return path;
}

CReplacementFile::CReplacementFile(const veko::IURI& originalUri)
    : uri(originalUri.clone()), original(localPathOf(originalUri)) {
  // Hidden, and named after the file and this process, so what a kill
  // left is easy to tell from the user's files.
  static std::atomic<unsigned> counter{0};
  const std::string stem = folderOf(original) + "/." + nameOf(original) + ".tagsave" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = stem + std::to_string(counter++);
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) {
    temporary.clear();
    fail();
  }
}

CReplacementFile::~CReplacementFile() {
  if (fd >= 0) ::close(fd);
  if (!committed && !temporary.empty()) ::unlink(temporary.c_str());
}

void CReplacementFile::fail() { veko::win32::throwErrno(veko::String(), uri.get()); }

int64_t CReplacementFile::copyOriginal() {
  int in = ::open(original.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail();
  std::vector<char> buffer(CopyBlockBytes);
  int64_t total = 0;
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(in);
      errno = error;
      fail();
    }
    if (got == 0) break;
    ssize_t done = 0;
    while (done < got) {
      ssize_t put = ::pwrite(fd, buffer.data() + done, static_cast<size_t>(got - done), total + done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        int error = put == 0 ? ENOSPC : errno;
        ::close(in);
        errno = error;
        fail();
      }
      done += put;
    }
    total += got;
  }
  ::close(in);
  return total;
}

void CReplacementFile::commit() {
  struct stat info;
  if (::stat(original.c_str(), &info) != 0) fail();
  if (::fchmod(fd, info.st_mode & 07777) != 0) fail();
  // A write the disk refused late shows here, not after the rename.
  if (::fsync(fd) != 0) fail();
  int descriptorToClose = fd;
  fd = -1;
  if (::close(descriptorToClose) != 0) fail();
  if (::rename(temporary.c_str(), original.c_str()) != 0) fail();
  committed = true;
  int folder = ::open(folderOf(original).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

} // namespace filetag::save

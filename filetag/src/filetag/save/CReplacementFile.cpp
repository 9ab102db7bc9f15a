#include "filetag/save/CReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"

namespace filetag::save {

namespace {

constexpr size_t CopyBlockBytes = 1 << 20;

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
  // A link stays a link: the file it leads to is the one replaced.
  if (char* resolved = ::realpath(original.c_str(), nullptr)) {
    original = resolved;
    std::free(resolved);
  }
  // Hidden and named after the file, the user's alone.
  const uint32_t code = veko::win32::createSiblingTempFile(original, temporary);
  if (code != 0) {
    temporary.clear();
    veko::win32::throwSystemError(code, veko::String(), uri.get());
  }
  fd = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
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
  auto failClosing = [&] {
    const int error = errno;
    ::close(in);
    errno = error;
    fail();
  };
  std::vector<char> buffer(CopyBlockBytes);
  int64_t total = 0;
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failClosing();
    if (got == 0) break;
    if (!veko::win32::writeAll(fd, buffer.data(), static_cast<size_t>(got))) failClosing();
    total += got;
  }
  ::close(in);
  return total;
}

void CReplacementFile::commit() {
  struct stat info;
  if (::stat(original.c_str(), &info) != 0) fail();
  // The owner as well where the process may give it (a save by root); the
  // mode after it, since a change of owner clears set-id bits.
  if (::fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) fail();
  if (::fchmod(fd, info.st_mode & 07777) != 0) fail();
  // A write the disk refused late shows here, not after the rename.
  if (::fsync(fd) != 0) fail();
  int descriptorToClose = fd;
  fd = -1;
  if (::close(descriptorToClose) != 0) fail();
  if (::rename(temporary.c_str(), original.c_str()) != 0) fail();
  committed = true;
  std::string folderPath = std::filesystem::path(original).parent_path();
  int folder = ::open(folderPath.empty() ? "." : folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

} // namespace filetag::save

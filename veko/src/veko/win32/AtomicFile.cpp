/*
 * Replaces a file's content in one step, so that readers see either the old file or the complete
 * new one. Opening resolves symbolic links, sweeps leftovers of dead processes and creates a
 * temporary file beside the target; writes pass through a buffer into it, and commit renames it
 * over the target. Without a commit the destructor deletes the temporary, and the target stays as
 * it was. Errors go through one path that cleans up before it throws.
 */
#include "veko/files/AtomicFile.h"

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

#include "veko/errors/CException.h"
#include "veko/text/Localize.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/NativePaths.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"

namespace veko {

namespace {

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
    // Accepts just digits, one dash, digits: after the prefix "a.txt.tmp", "412-7" passes, while
    // "412", "-7", "412-" and "4-1-2" are skipped.
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
      continue;
    long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // Signal 0 delivers nothing and only tests for the process. ESRCH alone proves it gone; EPERM
    // means it runs under another user, so its file stays.
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::string full = folder + "/" + name;
    struct stat info;
    // lstat does not follow a link, so only regular files owned by the effective user are deleted.
    if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlink(full.c_str());
  }
  ::closedir(dir);
}

// The file a link chain leads to; errno ELOOP past the kernel's own limit.
bool followLinks(std::string& path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    // A path that does not exist also ends the walk with success: it is where a new file will be
    // created.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<size_t>(n));
    // A relative link counts from the folder that holds it: "/a/b" pointing to "c" leads to
    // "/a/c".
    path = !link.empty() && link[0] == '/' ? link : win32::folderOfNativePath(path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

String fileNameText(const std::string& path) { return String::fromUTF8(path); }

[[noreturn]] void throwWriteError(const std::string& path, IBase* uri) {
  // Read errno first, before the text calls below can change it.
  uint32_t code = win32::errorFromLastErrno();
  String message = localize("veko.AtomicFile.WriteFailed", "The file '%FILE%' cannot be written: %ERRORDESC%");
  message = message.replace(String::fromLatin1("%FILE%"), fileNameText(path));
  // Also a missing folder, whose error keeps its own kind, says why.
  win32::throwSystemError(code, message.replace(String::fromLatin1("%ERRORDESC%"), win32::getSystemErrorText(code)), uri);
}

} // namespace

std::string saveTargetOf(const std::string& nativePath) {
  std::string path = nativePath;
  // followLinks changes path as it goes, so the error names the path the caller gave.
  if (!followLinks(path)) throwWriteError(nativePath, nullptr);
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    String message = localize("veko.AtomicFile.NoRegularFile",
                              "The file '%FILE%' is no regular file: a pipe, socket, device or folder is not "
                              "replaced by a saved file.");
    throw CFileAccessDeniedError(message.replace(String::fromLatin1("%FILE%"), fileNameText(nativePath)), nullptr);
  }
  return path;
}

CAtomicFileWriter::CAtomicFileWriter(IURI& uri) : uri(&uri) {
  open(getPathes()->uriToNativePath(uri, false).toStdString(), 0666);
}

CAtomicFileWriter::CAtomicFileWriter(const String& nativePath, unsigned newFileMode) {
  open(nativePath.toStdString(), newFileMode);
}

void CAtomicFileWriter::open(const std::string& givenPath, unsigned newFileMode) {
  given = givenPath;
  target = saveTargetOf(givenPath);
  removeStaleNative(target);
  // A name of our own in the target's folder, so the rename stays on one
  // file system; the user's alone while it holds a partial copy.
  static std::atomic<unsigned> counter{0};
  // O_EXCL refuses a name that already exists, so no other file is ever opened here; the next
  // counter value is then tried. Errors other than EEXIST and EINTR end the loop at once.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) {
    // No file was created, so fail must find no name to unlink.
    temporary.clear();
    fail();
  }
  // The replacement keeps the old file's permissions; a new file gets what
  // creating it would have given.
  struct stat info;
  mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777)
                                                   : (newFileMode & 0777 & ~win32::currentUmask());
  // fchmod ignores the umask, which is why it was applied above: 0666 under umask 022 gives 0644.
  if (::fchmod(fd, mode) != 0) fail();
  buffer.reserve(BufferBytes);
}

CAtomicFileWriter::~CAtomicFileWriter() {
  if (fd >= 0) ::close(fd);
  if (!committed && !temporary.empty()) ::unlink(temporary.c_str());
}

// Cleans up by itself because a constructor that throws never runs its destructor. The saved errno
// is restored, since close and unlink may overwrite the cause.
void CAtomicFileWriter::fail() {
  int error = errno;
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (!temporary.empty()) ::unlink(temporary.c_str());
  temporary.clear();
  errno = error;
  throwWriteError(given, uri);
}

void CAtomicFileWriter::flushBuffer() {
  // The descriptor is gone after a failure or a commit; a later flush reports EBADF.
  if (fd < 0) {
    errno = EBADF;
    fail();
  }
  if (!buffer.empty() && !win32::writeAll(fd, buffer.data(), buffer.size())) fail();
  buffer.clear();
}

void CAtomicFileWriter::write(const void* bytes, size_t count) {
  // Earlier bytes must reach the file before a large block that bypasses the buffer, or the order
  // would break.
  if (buffer.size() + count > BufferBytes) flushBuffer();
  if (count >= BufferBytes) {
    if (fd < 0 || !win32::writeAll(fd, bytes, count)) fail();
    return;
  }
  buffer.append(static_cast<const char*>(bytes), count);
}

void CAtomicFileWriter::commit() {
  flushBuffer();
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // incomplete content.
  if (::fsync(fd) != 0) fail();
  int closing = fd;
  // Cleared before closing, so that neither fail nor the destructor closes the same number twice.
  fd = -1;
  if (::close(closing) != 0) fail();
  if (::rename(temporary.c_str(), target.c_str()) != 0) fail();
  // Set only after the rename succeeds; until then the temporary is still ours to delete.
  committed = true;
  // The rename itself becomes durable with the folder's entry.
  int dir = ::open(win32::folderOfNativePath(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failures here are ignored, as the new file is already in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}


void writeFileAtomically(IURI& uri, const void* bytes, size_t count) {
  CAtomicFileWriter file(uri);
  file.write(bytes, count);
  file.commit();
}

void writeFileAtomically(const String& nativePath, const void* bytes, size_t count, unsigned newFileMode) {
  CAtomicFileWriter file(nativePath, newFileMode);
  file.write(bytes, count);
  file.commit();
}

void removeStaleTemporaries(const String& nativePath) { removeStaleNative(nativePath.toStdString()); }

bool keepDamagedFile(IURI& uri) {
  std::string path = getPathes()->uriToNativePath(uri, false).toStdString();
  if (path.empty()) return false;
  // Replaces an earlier ".bad" file of that name; false means nothing was moved.
  return ::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

} // namespace veko

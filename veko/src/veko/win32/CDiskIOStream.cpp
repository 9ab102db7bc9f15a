#include "veko/win32/CDiskIOStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/streams/StreamCount.h"
#include "veko/streams/StreamLock.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/RegularFiles.h"

namespace veko::win32 {

namespace {

constexpr uint32_t SharingViolation = 32;
constexpr uint32_t DiskFull = 112;

// The rights that share modes govern, and the lock bytes that stand for
// them: far beyond any real file content, two bytes per right (in use,
// refused to others).
enum Right { RightRead, RightWrite, RightDelete, RightCount };
constexpr off_t LockBase = std::numeric_limits<off_t>::max() - 64;
off_t usedByte(int right) { return LockBase + 2 * right; }
off_t refusedByte(int right) { return LockBase + 2 * right + 1; }

bool sharesRight(int32_t sharingMode, int right) {
  if (sharingMode == ShareReadWrite) return true;
  return sharingMode == ShareRead && right == RightRead;
}

bool usesRight(int32_t access, bool deleteOnClose, int right) {
  if (right == RightRead) return (access & AccessRead) != 0;
  if (right == RightWrite) return (access & AccessWrite) != 0;
  return deleteOnClose;
}

struct flock lockRecord(short type, off_t byte) {
  struct flock record {};
  record.l_type = type;
  record.l_whence = SEEK_SET;
  record.l_start = byte;
  record.l_len = 1;
  return record;
}

// Whether another open file holds a lock on the byte.
bool heldByOthers(int fd, off_t byte) {
  struct flock record = lockRecord(F_WRLCK, byte);
  if (::fcntl(fd, F_OFD_GETLK, &record) != 0) throwErrno(String());
  return record.l_type != F_UNLCK;
}

void holdShared(int fd, off_t byte) {
  struct flock record = lockRecord(F_RDLCK, byte);
  if (::fcntl(fd, F_OFD_SETLK, &record) != 0) throwErrno(String());
}

// Holds the whole-file lock that makes test and claim one step against
// other openers, in this process or another.
class CClaimGuard {
public:
  explicit CClaimGuard(int f) : fd(f) {
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) throwErrno(String());
    }
  }
  ~CClaimGuard() { ::flock(fd, LOCK_UN); }
  CClaimGuard(const CClaimGuard&) = delete;
  CClaimGuard& operator=(const CClaimGuard&) = delete;

private:
  int fd;
};

// Claims the rights of this opener; false when another opener's mode
// forbids them or this opener's mode forbids another's.
bool claimSharing(int fd, int32_t sharingMode, int32_t access, bool deleteOnClose) {
  CClaimGuard guard(fd);
  for (int right = 0; right < RightCount; ++right) {
    if (usesRight(access, deleteOnClose, right) && heldByOthers(fd, refusedByte(right))) return false;
    if (!sharesRight(sharingMode, right) && heldByOthers(fd, usedByte(right))) return false;
  }
  for (int right = 0; right < RightCount; ++right) {
    if (usesRight(access, deleteOnClose, right)) holdShared(fd, usedByte(right));
    if (!sharesRight(sharingMode, right)) holdShared(fd, refusedByte(right));
  }
  return true;
}

// Shared locks need a descriptor open for reading: a write-only stream
// reopens its own file for reading through /proc. A file that only allows
// writing gets -1 and takes part in no sharing.
int lockDescriptorFor(int fd, int32_t access) {
  if (access & AccessRead) return fd;
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  int f;
  do {
    f = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  } while (f < 0 && errno == EINTR);
  return f;
}

bool isDiskFileURI(const IURI& uri) {
  return (!uri.hasScheme() || uri.isScheme(String::fromLatin1("file"))) && uri.hasPath();
}

} // namespace

// ---- CDiskIOStream ----

CDiskIOStream::CDiskIOStream(IURI& u, int32_t sharingMode, int32_t creationMode, int32_t access, bool deleteOnClose)
    : uri(u.clone()) {
  if (!isDiskFileURI(*uri)) throw CFileNotFoundError(uri.get());
  if (sharingMode < ShareNone || sharingMode > ShareReadWrite || creationMode < OpenExisting ||
      creationMode > OpenAlways || access < AccessRead || access > AccessReadWrite) {
    throw CInvalidArgError(String(), String());
  }
  open(getPathes()->uriToNativePath(*uri, true), sharingMode, creationMode, access, deleteOnClose);
}

CDiskIOStream::CDiskIOStream(const String& nativePath, int32_t sharingMode, int32_t creationMode, int32_t access,
                             bool deleteOnClose)
    : CDiskIOStream(*getPathes()->nativePathToURI(nativePath), sharingMode, creationMode, access, deleteOnClose) {}

CDiskIOStream::~CDiskIOStream() { closeFile(); }

void CDiskIOStream::open(const String& path, int32_t sharingMode, int32_t creationMode, int32_t access,
                         bool deleteOnClose) {
  std::string native = path.toStdString();
  int flags = access == AccessReadWrite ? O_RDWR : access == AccessWrite ? O_WRONLY : O_RDONLY;
  if (creationMode != OpenExisting) flags |= O_CREAT;
  // A path names a file here as on Windows: a FIFO, socket or device under
  // it is refused, and never holds the open.
  bool folder = false;
  int f = openLocalFile(native, flags, 0666, uri.get(), folder);
  if (f < 0) {
    int error = errno;
    uint32_t code = errorFromErrno(error);
    // Windows refuses to open a folder as a file.
    if (code == 5 || error == EISDIR) throw CFileAccessDeniedError(uri.get());
    throwSystemError(code, String(), code == 2 || code == 3 ? static_cast<IBase*>(uri.get()) : nullptr);
  }
  fd = f;
  try {
    if (folder) throw CFileAccessDeniedError(uri.get());
    lockFd = lockDescriptorFor(fd, access);
    if (lockFd >= 0 && !claimSharing(lockFd, sharingMode, access, deleteOnClose)) {
      throwSystemError(SharingViolation, String(), nullptr);
    }
    // Truncation waits for the sharing test, as CREATE_ALWAYS leaves a file
    // that another opener protects untouched.
    if (creationMode == CreateAlways && ::ftruncate(fd, 0) != 0) throwErrno(String());
    lock = createMutex();
  } catch (...) {
    if (lockFd >= 0 && lockFd != fd) ::close(lockFd);
    ::close(fd);
    fd = -1;
    lockFd = -1;
    throw;
  }
  if (deleteOnClose) deletePath = native;
}

void CDiskIOStream::closeFile() noexcept {
  if (fd < 0) return;
  if (!deletePath.empty()) ::unlink(deletePath.c_str());
  // The descriptor is gone whatever close answers; retrying could close a
  // descriptor that another thread has been given meanwhile.
  if (lockFd >= 0 && lockFd != fd) ::close(lockFd);
  ::close(fd);
  fd = -1;
  lockFd = -1;
  bufferStart = bufferEnd = 0;
  readBuffer.reset();
}

void CDiskIOStream::checkOpen() const {
  if (fd < 0) throw CStreamClosedError();
}

int64_t CDiskIOStream::getPosition() {
  CStreamLock guard(*lock);
  checkOpen();
  off_t p = ::lseek(fd, 0, SEEK_CUR);
  if (p < 0) throwErrno(String());
  return p - buffered();
}

void CDiskIOStream::dropBuffer() {
  if (buffered() == 0) {
    bufferStart = bufferEnd = 0;
    return;
  }
  if (::lseek(fd, -static_cast<off_t>(buffered()), SEEK_CUR) < 0) throwErrno(String());
  bufferStart = bufferEnd = 0;
}

bool CDiskIOStream::fillBuffer() {
  if (!readBuffer) readBuffer = std::make_unique<uint8_t[]>(ReadBufferBytes);
  bufferStart = bufferEnd = 0;
  for (;;) {
    ssize_t n = ::read(fd, readBuffer.get(), ReadBufferBytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(String());
    }
    bufferEnd = static_cast<int32_t>(n);
    return n > 0;
  }
}

int64_t CDiskIOStream::getSize() {
  CStreamLock guard(*lock);
  checkOpen();
  struct stat info;
  if (::fstat(fd, &info) != 0) throwErrno(String());
  return info.st_size;
}

bool CDiskIOStream::isClosed() { return fd < 0; }

void CDiskIOStream::close() {
  CStreamLock guard(*lock);
  closeFile();
}

P<IURI> CDiskIOStream::getURI() { return uri; }

bool CDiskIOStream::isEOF() { return getPosition() >= getSize(); }

int32_t CDiskIOStream::read(void* buffer, int32_t count) {
  checkStreamCount(count, "CDiskIOStream::read");
  CStreamLock guard(*lock);
  checkOpen();
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t total = 0;
  // A file read delivers everything up to the end; read(2) may stop early.
  // Small reads are served from the buffer, large ones go to the caller's
  // memory directly once the buffer is used up.
  while (total < count) {
    if (int32_t ready = buffered()) {
      int32_t n = std::min(ready, count - total);
      std::memcpy(bytes + total, readBuffer.get() + bufferStart, static_cast<size_t>(n));
      bufferStart += n;
      total += n;
      continue;
    }
    if (count - total < ReadBufferBytes / 2) {
      if (!fillBuffer()) break;
      continue;
    }
    ssize_t n = ::read(fd, bytes + total, static_cast<size_t>(count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(String());
    }
    if (n == 0) break;
    total += static_cast<int32_t>(n);
  }
  return total;
}

int32_t CDiskIOStream::readSome(void* buffer, int32_t count) { return read(buffer, count); }

int32_t CDiskIOStream::readFully(void* buffer, int32_t count) {
  if (read(buffer, count) < count) throw CEndOfStreamError();
  return count;
}

int32_t CDiskIOStream::skip(int32_t count) {
  checkStreamCount(count, "CDiskIOStream::skip");
  CStreamLock guard(*lock);
  int64_t size = getSize();
  int64_t position = getPosition();
  // A skip past the end stops at the end and returns what it passed over.
  // From beyond the end (after a seek there) it returns to the end and has
  // passed over nothing.
  if (position >= size) {
    if (position > size) seek(size);
    return 0;
  }
  int64_t n = std::min<int64_t>(count, size - position);
  seekRelative(n);
  return static_cast<int32_t>(n);
}

int32_t CDiskIOStream::skipSome(int32_t count) { return skip(count); }

int32_t CDiskIOStream::skipFully(int32_t count) {
  checkStreamCount(count, "CDiskIOStream::skipFully");
  seekRelative(count);
  return count;
}

void CDiskIOStream::write(const void* buffer, int32_t count) {
  checkStreamCount(count, "CDiskIOStream::write");
  CStreamLock guard(*lock);
  checkOpen();
  dropBuffer();
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  // write(2) may take fewer bytes than asked (a signal, a file size limit):
  // the rest is written again until every byte is on disk or the system
  // reports why it cannot be.
  while (done < count) {
    ssize_t n = ::write(fd, bytes + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(String());
    }
    // Taking nothing with no error would loop for ever: a full disk.
    if (n == 0) throwSystemError(DiskFull, String(), nullptr);
    done += static_cast<int32_t>(n);
  }
}

int32_t CDiskIOStream::writeSome(const void* buffer, int32_t count) {
  write(buffer, count);
  return count;
}

void CDiskIOStream::flush() {
  CStreamLock guard(*lock);
  checkOpen();
  if (::fsync(fd) != 0) throwErrno(String());
}

void CDiskIOStream::moveTo(int64_t offset, int whence) {
  CStreamLock guard(*lock);
  checkOpen();
  if (whence == SEEK_CUR && buffered() > 0) {
    // Within the buffer only the buffer's read place moves.
    if (offset >= -bufferStart && offset <= buffered()) {
      bufferStart += static_cast<int32_t>(offset);
      return;
    }
    // The descriptor stands after the buffer: the target is counted from
    // the stream's position. A failed seek keeps the buffer, and with it
    // the position.
    if (offset < std::numeric_limits<int64_t>::min() + buffered()) offset = std::numeric_limits<int64_t>::min();
    else offset -= buffered();
  }
  if (::lseek(fd, offset, whence) < 0) throwErrno(String());
  bufferStart = bufferEnd = 0;
}

void CDiskIOStream::seek(int64_t position) { moveTo(position, SEEK_SET); }
void CDiskIOStream::seekFromEnd(int64_t offset) { moveTo(offset, SEEK_END); }
void CDiskIOStream::seekRelative(int64_t offset) { moveTo(offset, SEEK_CUR); }

P<IStreamMarker> CDiskIOStream::createMarker() { return makeP<CMarker>(getPosition()); }

void CDiskIOStream::resetToMarker(IStreamMarker* marker) {
  IMarker* own = checkedCastTo<IMarker>(marker);
  // A null marker is outside the contract: it leaves the position alone.
  if (own) seek(own->getPosition());
}

// ---- CDiskInStream ----

CDiskInStream::CDiskInStream(IURI& u, int32_t sharingMode) : stream(u, sharingMode, OpenExisting, AccessRead, false) {}
CDiskInStream::CDiskInStream(const String& path, int32_t sharingMode)
    : stream(path, sharingMode, OpenExisting, AccessRead, false) {}

int64_t CDiskInStream::getPosition() { return stream.getPosition(); }
int64_t CDiskInStream::getSize() { return stream.getSize(); }
bool CDiskInStream::isClosed() { return stream.isClosed(); }
void CDiskInStream::close() { stream.close(); }
P<IURI> CDiskInStream::getURI() { return stream.getURI(); }
int32_t CDiskInStream::readFully(void* buffer, int32_t count) { return stream.readFully(buffer, count); }
int32_t CDiskInStream::read(void* buffer, int32_t count) { return stream.read(buffer, count); }
int32_t CDiskInStream::readSome(void* buffer, int32_t count) { return stream.readSome(buffer, count); }
int32_t CDiskInStream::skipFully(int32_t count) { return stream.skipFully(count); }
int32_t CDiskInStream::skip(int32_t count) { return stream.skip(count); }
int32_t CDiskInStream::skipSome(int32_t count) { return stream.skipSome(count); }
bool CDiskInStream::isEOF() { return stream.isEOF(); }
P<IStreamMarker> CDiskInStream::createMarker() { return stream.createMarker(); }
void CDiskInStream::resetToMarker(IStreamMarker* marker) { stream.resetToMarker(marker); }
void CDiskInStream::seek(int64_t position) { stream.seek(position); }
void CDiskInStream::seekFromEnd(int64_t offset) { stream.seekFromEnd(offset); }
void CDiskInStream::seekRelative(int64_t offset) { stream.seekRelative(offset); }

// ---- CDiskOutStream ----

CDiskOutStream::CDiskOutStream(IURI& u, int32_t sharingMode, int32_t creationMode, bool deleteOnClose)
    : stream(u, sharingMode, creationMode, AccessWrite, deleteOnClose) {}
CDiskOutStream::CDiskOutStream(const String& path, int32_t sharingMode, int32_t creationMode, bool deleteOnClose)
    : stream(path, sharingMode, creationMode, AccessWrite, deleteOnClose) {}

int64_t CDiskOutStream::getPosition() { return stream.getPosition(); }
int64_t CDiskOutStream::getSize() { return stream.getSize(); }
bool CDiskOutStream::isClosed() { return stream.isClosed(); }
void CDiskOutStream::close() { stream.close(); }
P<IURI> CDiskOutStream::getURI() { return stream.getURI(); }
void CDiskOutStream::write(const void* buffer, int32_t count) { stream.write(buffer, count); }
int32_t CDiskOutStream::writeSome(const void* buffer, int32_t count) { return stream.writeSome(buffer, count); }
void CDiskOutStream::flush() { stream.flush(); }
P<IStreamMarker> CDiskOutStream::createMarker() { return stream.createMarker(); }
void CDiskOutStream::resetToMarker(IStreamMarker* marker) { stream.resetToMarker(marker); }
void CDiskOutStream::seek(int64_t position) { stream.seek(position); }
void CDiskOutStream::seekFromEnd(int64_t offset) { stream.seekFromEnd(offset); }
void CDiskOutStream::seekRelative(int64_t offset) { stream.seekRelative(offset); }

} // namespace veko::win32

/*
 * Gives TagLib access to a file by offset, reading the original outside a save and working on the
 * save's copy during one. Operations take their descriptor from current(), which opens the
 * original on first use, and their length from sizeOf(), whose cached value is dropped when the
 * file or descriptor changes. Inserts and removals shift the file's tail through moveTail(), and
 * bytes are written through writeAt(), which enforces the bounds given to beginSave(). Outside
 * beginSave() and endSave(), writing and truncating throw.
 */
#include "filetag/taglib/CTagLibIOStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "filetag/save/CReplacementFile.h"
#include "veko/errors/CException.h"
#include "veko/text/Localize.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/RegularFiles.h"

namespace filetag::taglib {

namespace {

constexpr int64_t MoveBlockBytes = 1 << 20;

} // namespace

CTagLibIOStream::CTagLibIOStream(const veko::IURI& u) : path(save::localPathOf(u)), uri(u.clone()) {
  // Opening at once lets current() set irregular before the check below.
  current();
  if (irregular) veko::win32::refuseIrregularFile(uri.get());
}

CTagLibIOStream::~CTagLibIOStream() { releaseFile(); }

// Clearing triedOpen lets current() open the path again, which after a save's rename leads to the
// new file. The position stays where it was.
void CTagLibIOStream::releaseFile() {
  if (readDescriptor >= 0) ::close(readDescriptor);
  readDescriptor = -1;
  triedOpen = false;
  knownSize = -1;
}

bool CTagLibIOStream::originalWritable() const { return ::access(path.c_str(), W_OK) == 0; }

void CTagLibIOStream::beginSave(int descriptor, int64_t lengthBound, int64_t writeBound) {
  saveDescriptor = descriptor;
  knownSize = -1;
  maxLength = lengthBound;
  maxWritten = writeBound;
  written = 0;
}

void CTagLibIOStream::endSave() {
  saveDescriptor = -1;
  releaseFile();
}

int CTagLibIOStream::current() const {
  if (saveDescriptor >= 0) return saveDescriptor;
  // One attempt until the next releaseFile(), so a file that fails to open is not tried again for
  // every block.
  if (readDescriptor < 0 && !triedOpen) {
    triedOpen = true;
    // Without blocking: a FIFO under the name would hold open() for ever.
    veko::win32::LocalFileKind kind = veko::win32::LocalFileKind::Other;
    readDescriptor = veko::win32::openLocalDescriptor(path, O_RDONLY, 0, kind);
    // A failure with errno at zero is taken as a name that is no regular file; other failures just
    // leave the stream closed.
    irregular = readDescriptor < 0 && errno == 0;
    if (kind == veko::win32::LocalFileKind::Folder) {
      ::close(readDescriptor);
      readDescriptor = -1;
    }
  }
  return readDescriptor;
}

int64_t CTagLibIOStream::sizeOf(int descriptor) const {
  // A known size is returned whatever descriptor is passed, so a switch of descriptor has to reset
  // it.
  if (knownSize >= 0) return knownSize;
  struct stat info;
  if (descriptor < 0 || ::fstat(descriptor, &info) != 0) return 0;
  knownSize = static_cast<int64_t>(info.st_size);
  return knownSize;
}

void CTagLibIOStream::failWrite() const { veko::win32::throwErrno(veko::String(), uri.get()); }

void CTagLibIOStream::failBound() const {
  throw veko::CFileError(
      veko::localize("filetag.SaveTooLarge",
                     "Saving the tag of file '%FILE%' would make it larger than %LIMIT% bytes; the save was stopped.")
          .replace("%FILE%", veko::getURIDisplayText(*uri, true))
          .replace("%LIMIT%", veko::String::fromInt64(maxLength)),
      uri.get());
}

size_t CTagLibIOStream::readAt(int descriptor, int64_t offset, char* bytes, size_t count) const {
  size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(descriptor, bytes + done, count - done, offset + static_cast<int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // During a save a read error throws, since moveTail() would otherwise go on with bytes
    // missing; outside one it ends the read like the end of the file.
    if (got < 0 && saveDescriptor >= 0) failWrite();
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void CTagLibIOStream::writeAt(int64_t offset, const char* bytes, size_t count) {
  if (saveDescriptor < 0) throw veko::CFileAccessDeniedError(uri.get());
  const auto amount = static_cast<int64_t>(count);
  // Subtracting avoids overflow: with maxLength 1000, 100 bytes may start at 900 but not at 901.
  // Blocks shifted by moveTail() count towards maxWritten too, so a save that keeps moving data
  // ends here.
  if (offset < 0 || offset > maxLength - amount || amount > maxWritten - written) failBound();
  written += amount;
  knownSize = -1;
  size_t done = 0;
  while (done < count) {
    ssize_t put = ::pwrite(saveDescriptor, bytes + done, count - done, offset + static_cast<int64_t>(done));
    if (put < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, yet failWrite() reports errno.
    if (put == 0) errno = ENOSPC;
    if (put <= 0) failWrite();
    done += static_cast<size_t>(put);
  }
}

void CTagLibIOStream::setLength(int64_t newLength) {
  if (saveDescriptor < 0) throw veko::CFileAccessDeniedError(uri.get());
  if (newLength < 0 || newLength > maxLength) failBound();
  knownSize = -1;
  if (::ftruncate(saveDescriptor, newLength) != 0) failWrite();
}

// With size 10, moving from 4 to 7 puts bytes 4 to 9 at 7 to 12 and leaves the gap for the caller
// to fill; moving from 7 to 4 shifts bytes 7 to 9 and cuts the file to 7.
void CTagLibIOStream::moveTail(int64_t from, int64_t to) {
  const int64_t size = sizeOf(current());
  if (from == to) return;
  if (from >= size) {
    // Nothing follows: what lay between goes.
    if (to < size) setLength(to);
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(std::min(MoveBlockBytes, size - from)));
  if (to > from) {
    // Growing: from the end backwards, so nothing is overwritten before it
    // was moved.
    for (int64_t end = size; end > from;) {
      const int64_t count = std::min<int64_t>(MoveBlockBytes, end - from);
      const int64_t start = end - count;
      size_t got = readAt(saveDescriptor, start, buffer.data(), static_cast<size_t>(count));
      writeAt(start + (to - from), buffer.data(), got);
      end = start;
    }
    return;
  }
  // Shrinking runs forwards, because each block lands below the bytes still to be read.
  for (int64_t start = from; start < size;) {
    const int64_t count = std::min<int64_t>(MoveBlockBytes, size - start);
    size_t got = readAt(saveDescriptor, start, buffer.data(), static_cast<size_t>(count));
    if (got == 0) break;
    writeAt(start - (from - to), buffer.data(), got);
    start += static_cast<int64_t>(got);
  }
  setLength(size - (from - to));
}

TagLib::FileName CTagLibIOStream::name() const { return path.c_str(); }

TagLib::ByteVector CTagLibIOStream::readBlock(unsigned long length) {
  const int descriptor = current();
  const int64_t left = sizeOf(descriptor) - position;
  if (descriptor < 0 || left <= 0 || length == 0) return TagLib::ByteVector();
  // A length read from the file may claim more than there is.
  const auto wanted = static_cast<size_t>(std::min<uint64_t>(length, static_cast<uint64_t>(left)));
  TagLib::ByteVector block(static_cast<unsigned int>(wanted));
  const size_t got = readAt(descriptor, position, block.data(), wanted);
  block.resize(static_cast<unsigned int>(got));
  position += static_cast<int64_t>(got);
  return block;
}

void CTagLibIOStream::writeBlock(const TagLib::ByteVector& data) {
  writeAt(position, data.data(), data.size());
  position += data.size();
}

void CTagLibIOStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) {
  // Capping both values at half the range keeps their sum within int64_t.
  const auto at = static_cast<int64_t>(std::min<unsigned long>(start, INT64_MAX / 2));
  const auto replaced = static_cast<int64_t>(std::min<unsigned long>(replace, INT64_MAX / 2));
  // The tail moves first, or longer data would overwrite it. Replacing 20 bytes at 90 of a
  // 100-byte file with 5 cuts it to 95, then fills 90 to 94.
  moveTail(at + replaced, at + static_cast<int64_t>(data.size()));
  writeAt(at, data.data(), data.size());
  position = at + static_cast<int64_t>(data.size());
}

void CTagLibIOStream::removeBlock(unsigned long start, unsigned long length) {
  const auto at = static_cast<int64_t>(std::min<unsigned long>(start, INT64_MAX / 2));
  const auto removed = static_cast<int64_t>(std::min<unsigned long>(length, INT64_MAX / 2));
  const int64_t size = sizeOf(current());
  if (at >= size || removed == 0) return;
  if (at + removed >= size) setLength(at);
  else moveTail(at + removed, at);
  position = at;
}

bool CTagLibIOStream::readOnly() const { return saveDescriptor < 0; }
bool CTagLibIOStream::isOpen() const { return current() >= 0; }

void CTagLibIOStream::seek(long offset, Position p) {
  int64_t base = 0;
  if (p == Current) base = position;
  else if (p == End) base = sizeOf(current());
  // A target that would overflow or lie before the start leaves the position alone; one past the
  // end is kept, and readBlock() then returns nothing.
  if (offset > 0 && base > INT64_MAX - offset) return;
  const int64_t target = base + offset;
  if (target >= 0) position = target;
}

void CTagLibIOStream::clear() {}
long CTagLibIOStream::tell() const { return static_cast<long>(position); }
long CTagLibIOStream::length() { return static_cast<long>(sizeOf(current())); }
void CTagLibIOStream::truncate(long length) { setLength(length); }

} // namespace filetag::taglib

#pragma once

#include <cstdint>
#include <string>

#include <taglib/tiostream.h>

#include "veko/base/P.h"

namespace veko {
class IURI;
}

namespace filetag::taglib {

// The TagLib stream of a tag object. It reads the file at the local path
// of a file URI; a save directs it to the copy the save fills
// (`beginSave`), and every write, insert, removal and truncation goes
// there, checked: a failed write and a copy that grows past its bound throw
// (a system error or CFileError) out of TagLib's save, so the save stops at
// once instead of going on over a damaged copy. `releaseFile` closes the
// file while TagLib's file object keeps this stream; the next operation
// opens it afresh.
class CTagLibIOStream : public TagLib::IOStream {
public:
  // Throws CURITypeNotSupportedError for a URI without a local path and
  // CFileAccessDeniedError for what is no regular file (opened without
  // blocking); a file that cannot be opened gives a closed stream (isOpen
  // false).
  explicit CTagLibIOStream(const veko::IURI& uri);
  ~CTagLibIOStream() override;

  void releaseFile();
  // The original may be replaced: the user may write it.
  bool originalWritable() const;

  // From now on the stream works on the open descriptor (not taken over),
  // which must hold a copy of the file. The copy may not grow beyond
  // maxLength bytes nor take more than maxWritten bytes of writes in all.
  void beginSave(int descriptor, int64_t maxLength, int64_t maxWritten);
  // Back to the file at the path (reopened on the next operation).
  void endSave();

  TagLib::FileName name() const override;
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector& data) override;
  void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
  void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
  bool readOnly() const override;
  bool isOpen() const override;
  void seek(long offset, Position p = Beginning) override;
  void clear() override;
  long tell() const override;
  long length() override;
  void truncate(long length) override;

private:
  // The descriptor reads and writes go to; -1 when the file cannot be
  // opened.
  int current() const;
  int64_t sizeOf(int descriptor) const;
  // Writes at an offset of the copy, checked against the bounds.
  void writeAt(int64_t offset, const char* bytes, size_t count);
  // Reads up to count bytes at an offset; fewer only at the end.
  size_t readAt(int descriptor, int64_t offset, char* bytes, size_t count) const;
  // Moves the bytes from `from` to the end so they start at `to`.
  void moveTail(int64_t from, int64_t to);
  void setLength(int64_t length);
  [[noreturn]] void failWrite() const;
  [[noreturn]] void failBound() const;

  std::string path;
  veko::P<veko::IURI> uri;
  mutable int readDescriptor = -1;
  mutable bool triedOpen = false;
  // The name is a FIFO, socket or device: refused, never read.
  mutable bool irregular = false;
  int saveDescriptor = -1;
  int64_t maxLength = 0;
  int64_t maxWritten = 0;
  int64_t written = 0;
  int64_t position = 0;
  // The size of the file read or written, known until it changes: TagLib
  // reads in many small blocks.
  mutable int64_t knownSize = -1;
};

} // namespace filetag::taglib

#pragma once

#include <memory>
#include <string>

#include <taglib/tfilestream.h>
#include <taglib/tiostream.h>

namespace veko {
class IURI;
}

namespace filetag::taglib {

// The TagLib stream of a tag object: a TagLib file stream on the local path
// of a file URI, opened for writing when it can be (TagLib falls back to
// reading). `releaseFile` closes the file while TagLib's file object keeps
// this stream; the next operation opens the file afresh, so a later save
// never writes through a closed stream.
class CTagLibIOStream : public TagLib::IOStream {
public:
  // Throws CURITypeNotSupportedError for a URI without a local path; a file
  // that cannot be opened gives a closed stream (isOpen false).
  explicit CTagLibIOStream(const veko::IURI& uri);
  ~CTagLibIOStream() override;

  void releaseFile();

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
  TagLib::FileStream& file() const;

  std::string path;
  mutable std::unique_ptr<TagLib::FileStream> stream;
  // Where a released file stood, so a reopened one continues there.
  mutable long releasedAt = 0;
};

} // namespace filetag::taglib

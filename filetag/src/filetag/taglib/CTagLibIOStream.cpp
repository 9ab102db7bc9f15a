#include "filetag/taglib/CTagLibIOStream.h"

#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace filetag::taglib {

CTagLibIOStream::CTagLibIOStream(const veko::IURI& uri) {
  path = veko::getPathes()->uriToNativePath(uri, false).toStdString();
  if (path.empty()) {
    veko::P<veko::IURI> copy = uri.clone();
    throw veko::CURITypeNotSupportedError(copy.get());
  }
  stream = std::make_unique<TagLib::FileStream>(path.c_str(), false);
}

CTagLibIOStream::~CTagLibIOStream() = default;

void CTagLibIOStream::releaseFile() {
  if (!stream) return;
  releasedAt = stream->isOpen() ? stream->tell() : 0;
  stream.reset();
}

TagLib::FileStream& CTagLibIOStream::file() const {
  if (!stream) {
    stream = std::make_unique<TagLib::FileStream>(path.c_str(), false);
    if (stream->isOpen()) stream->seek(releasedAt);
  }
  return *stream;
}

TagLib::FileName CTagLibIOStream::name() const { return path.c_str(); }
TagLib::ByteVector CTagLibIOStream::readBlock(unsigned long length) { return file().readBlock(length); }
void CTagLibIOStream::writeBlock(const TagLib::ByteVector& data) { file().writeBlock(data); }
void CTagLibIOStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) {
  file().insert(data, start, replace);
}
void CTagLibIOStream::removeBlock(unsigned long start, unsigned long length) { file().removeBlock(start, length); }
bool CTagLibIOStream::readOnly() const { return file().readOnly(); }
bool CTagLibIOStream::isOpen() const { return file().isOpen(); }
void CTagLibIOStream::seek(long offset, Position p) { file().seek(offset, p); }
void CTagLibIOStream::clear() { file().clear(); }
long CTagLibIOStream::tell() const { return file().tell(); }
long CTagLibIOStream::length() { return file().length(); }
void CTagLibIOStream::truncate(long length) { file().truncate(length); }

} // namespace filetag::taglib

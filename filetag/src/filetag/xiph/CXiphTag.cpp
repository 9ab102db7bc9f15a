/*
 * Estimates how many bytes the pictures of a Xiph comment take, zero without a comment.
 */
#include "filetag/xiph/CXiphTag.h"

namespace filetag::xiph {

CXiphTag::CXiphTag(const veko::IURI& uri, EmptyText empty) : CTagLibFileTag(uri), emptyText(empty) {}

int64_t CXiphTag::pictureBytes() { return comment ? pictureListBytes(comment->pictureList()) : 0; }

int64_t pictureListBytes(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
  int64_t bytes = 0;
  for (const TagLib::FLAC::Picture* picture : pictures) {
    // UTF-8 needs at most four bytes per character: 1000 data bytes, "image/png" and a description
    // of 5 characters count 1000 + 9 + 20 + 32 = 1061.
    bytes += picture->data().size() + picture->mimeType().size() + picture->description().size() * 4 + 32;
  }
  return bytes;
}

} // namespace filetag::xiph

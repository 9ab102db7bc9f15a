#pragma once

#include <taglib/xiphcomment.h>

#include "filetag/xiph/CXiphTag.h"

namespace filetag::oggtag {

// The Xiph comment of an Ogg Vorbis file and the pictures it carries
// (METADATA_BLOCK_PICTURE fields).
class COGGTag : public xiph::CXiphTag {
public:
  explicit COGGTag(const veko::IURI& uri);

  int getCoverArtCount() override;
  veko::P<ICoverArt> getCoverArt(int index) override;
  void addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) override;
  void removeCoverArt(int index) override;

protected:
  std::unique_ptr<TagLib::File> createFile(taglib::CTagLibIOStream* stream) override;
  void afterOpen() override;
  // The picture object over a rendered picture block.
  virtual veko::P<ICoverArt> makeCoverArt(const TagLib::ByteVector& block);

};

} // namespace filetag::oggtag

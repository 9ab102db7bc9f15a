#pragma once

#include <taglib/xiphcomment.h>

#include "filetag/taglib/CTagLibFileTag.h"

namespace filetag::oggtag {

// The Xiph comment of an Ogg Vorbis file and the pictures it carries
// (METADATA_BLOCK_PICTURE fields).
class COGGTag : public taglib::CTagLibFileTag {
public:
  explicit COGGTag(const veko::IURI& uri);

  void setAlbumArtist(const veko::String& text) override;
  veko::String getAlbumArtist() override;
  void setTrackNumber(const veko::String& text) override;
  veko::String getTrackNumber() override;
  void setYear(const veko::String& text) override;
  veko::String getYear() override;

  int getCoverArtCount() override;
  veko::P<ICoverArt> getCoverArt(int index) override;
  void addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) override;
  void removeCoverArt(int index) override;

protected:
  std::unique_ptr<TagLib::File> createFile(taglib::CTagLibIOStream* stream) override;
  void afterOpen() override;
  void beforeClose() override { comment = nullptr; }
  // The picture object over a rendered picture block.
  virtual veko::P<ICoverArt> makeCoverArt(const TagLib::ByteVector& block);

  TagLib::Ogg::XiphComment* comment = nullptr;
};

} // namespace filetag::oggtag

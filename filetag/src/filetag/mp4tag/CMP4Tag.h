#pragma once

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include "filetag/taglib/CTagLibFileTag.h"

namespace filetag::mp4tag {

// The iTunes-style atoms of an MP4 audio file: the generic fields, "aART",
// "trkn" and the pictures of "covr" (JPEG or PNG, without a type: the
// first counts as the front cover).
class CMP4Tag : public taglib::CTagLibFileTag {
public:
  explicit CMP4Tag(const veko::IURI& uri);

  void setAlbumArtist(const veko::String& text) override;
  veko::String getAlbumArtist() override;
  void setTrackNumber(const veko::String& text) override;
  veko::String getTrackNumber() override;
  void setYear(const veko::String& text) override;
  veko::String getYear() override;
  int getCaps() override { return 0x1FF; }

  int getCoverArtCount() override;
  veko::P<ICoverArt> getCoverArt(int index) override;
  // A front cover goes first, so it reads back as the front cover.
  void addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) override;
  void removeCoverArt(int index) override;

protected:
  std::unique_ptr<TagLib::File> createFile(taglib::CTagLibIOStream* stream) override;

private:
  TagLib::MP4::Tag* mp4Tag() const { return file ? dynamic_cast<TagLib::MP4::Tag*>(file->tag()) : nullptr; }
  TagLib::MP4::CoverArtList pictures() const;
  int64_t pictureBytes() override;
};

} // namespace filetag::mp4tag

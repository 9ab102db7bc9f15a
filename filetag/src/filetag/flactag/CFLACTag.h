#pragma once

#include <taglib/flacfile.h>

#include "filetag/taglib/CTagLibFileTag.h"

namespace filetag::flactag {

// The Xiph comment and the picture blocks of a FLAC file.
class CFLACTag : public taglib::CTagLibFileTag {
public:
  explicit CFLACTag(const veko::IURI& uri);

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

private:
  TagLib::FLAC::File* flac() const { return static_cast<TagLib::FLAC::File*>(file.get()); }
  TagLib::FLAC::Picture* pictureAt(int index);

  TagLib::Ogg::XiphComment* comment = nullptr;
};

} // namespace filetag::flactag

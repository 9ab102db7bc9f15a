#pragma once

#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include "filetag/taglib/CTagLibFileTag.h"
#include "filetag/xiph/XiphFields.h"

namespace filetag::xiph {

// What the FLAC and Ogg tags share: album artist, track number and year as
// named fields of the file's Xiph comment. The format decides whether an
// empty album artist or track number removes its field or is stored.
class CXiphTag : public taglib::CTagLibFileTag {
public:
  CXiphTag(const veko::IURI& uri, EmptyText emptyText);

  void setAlbumArtist(const veko::String& text) override { writeAlbumArtist(comment, text, emptyText); }
  veko::String getAlbumArtist() override { return readField(comment, "ALBUMARTIST"); }
  void setTrackNumber(const veko::String& text) override { writeTrackNumber(comment, text, emptyText); }
  veko::String getTrackNumber() override { return readField(comment, "TRACKNUMBER", "TRACKNUM"); }
  void setYear(const veko::String& text) override { writeYear(comment, text); }
  veko::String getYear() override { return readField(comment, "DATE", "YEAR"); }

protected:
  void beforeClose() override { comment = nullptr; }
  int64_t pictureBytes() override;

  TagLib::Ogg::XiphComment* comment = nullptr;

private:
  EmptyText emptyText;
};

// The data of the pictures with room for their headers, in bytes.
int64_t pictureListBytes(const TagLib::List<TagLib::FLAC::Picture*>& pictures);

} // namespace filetag::xiph

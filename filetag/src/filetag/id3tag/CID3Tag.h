#pragma once

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "filetag/taglib/CTagLibFileTag.h"

namespace filetag::id3tag {

// The ID3v2 and ID3v1 tags of an MPEG audio file, saved as ID3v2.3 with
// ID3v1. Pictures are the ID3v2 "APIC" frames.
class CID3Tag : public taglib::CTagLibFileTag {
public:
  explicit CID3Tag(const veko::IURI& uri);

  // The generic fields replace frames TagLib cannot decode (encrypted,
  // compressed beyond it): TagLib would give them the text and keep none.
  void setTitle(const veko::String& text) override { writeReplacing("TIT2", &TagLib::Tag::setTitle, text); }
  void setArtist(const veko::String& text) override { writeReplacing("TPE1", &TagLib::Tag::setArtist, text); }
  void setAlbum(const veko::String& text) override { writeReplacing("TALB", &TagLib::Tag::setAlbum, text); }
  void setGenre(const veko::String& text) override { writeReplacing("TCON", &TagLib::Tag::setGenre, text); }
  void setComment(const veko::String& text) override { writeReplacing("COMM", &TagLib::Tag::setComment, text); }
  veko::String getTitle() override { return readField("TIT2", &TagLib::Tag::title); }
  veko::String getArtist() override { return readField("TPE1", &TagLib::Tag::artist); }
  veko::String getAlbum() override { return readField("TALB", &TagLib::Tag::album); }
  veko::String getGenre() override { return readField("TCON", &TagLib::Tag::genre); }
  veko::String getComment() override { return readField("COMM", &TagLib::Tag::comment); }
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
  void beforeClose() override;
  bool saveFile() override;
  int64_t pictureBytes() override;

private:
  // ID3v2's text when it has one, else the combined view (ID3v1).
  veko::String readField(const char* frameId, TagLib::String (TagLib::Tag::*getter)() const);
  // The text of the first frame with the id, converted as its frame
  // declares; empty without one.
  veko::String firstFrameText(const char* frameId);
  void replaceTextFrame(const char* frameId, const veko::String& text);
  void writeReplacing(const char* frameId, void (TagLib::Tag::*setter)(const TagLib::String&),
                      const veko::String& text);
  TagLib::ID3v2::Frame* pictureFrameAt(int index);

  TagLib::ID3v2::Tag* id3v2 = nullptr;
  TagLib::ID3v1::Tag* id3v1 = nullptr;
};

// The number before the first "/" (or the whole text) as a whole decimal
// number; 0 when it is none.
int parseLeadingNumber(const veko::String& text);

} // namespace filetag::id3tag

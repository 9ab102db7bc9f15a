/*
 * Declares the tag class for ASF files on top of the shared TagLib base class, which holds the
 * open file. The text accessors differ only in the attribute name they pass to storeText or
 * attributeText, while the cover-art methods work on the attribute list that pictures returns.
 */
#pragma once

#include <taglib/asffile.h>
#include <taglib/asftag.h>

#include "filetag/taglib/CTagLibFileTag.h"

namespace filetag::wmatag {

// The ASF attributes of a Windows Media or ASF file; pictures are the
// "WM/Picture" attributes.
class CWMATag : public taglib::CTagLibFileTag {
public:
  explicit CWMATag(const veko::IURI& uri);

  void setAlbumArtist(const veko::String& text) override { storeText("WM/AlbumArtist", text); }
  veko::String getAlbumArtist() override;
  void setTrackNumber(const veko::String& text) override;
  veko::String getTrackNumber() override;
  void setYear(const veko::String& text) override { storeText("WM/Year", text); }
  veko::String getYear() override;

  int getCoverArtCount() override;
  veko::P<ICoverArt> getCoverArt(int index) override;
  void addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) override;
  // Later pictures move down by one, so indexes obtained before the call no longer fit.
  void removeCoverArt(int index) override;

protected:
  std::unique_ptr<TagLib::File> createFile(taglib::CTagLibIOStream* stream) override;

private:
  // Looked up on each call and not stored, so no tag pointer outlives the file. The cast also
  // gives null when the file's tag is of another kind.
  TagLib::ASF::Tag* asfTag() const { return file ? dynamic_cast<TagLib::ASF::Tag*>(file->tag()) : nullptr; }
  // The first attribute of the name, or null.
  const TagLib::ASF::Attribute* firstAttribute(const char* name) const;
  veko::String attributeText(const char* name) const;
  void storeText(const char* name, const veko::String& text);
  TagLib::ASF::AttributeList pictures() const;
  int64_t pictureBytes() override;
};

} // namespace filetag::wmatag

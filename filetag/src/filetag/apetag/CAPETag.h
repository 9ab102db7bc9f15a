#pragma once

#include <vector>

#include <taglib/apefile.h>
#include <taglib/apetag.h>

#include "filetag/taglib/CTagLibFileTag.h"
#include "veko/sync/IMutex.h"

namespace filetag::apetag {

// The APEv2 tag of a Monkey's Audio file. Items of five keys that other
// writers use move to ours on open; pictures are binary items whose keys
// begin with "Cover Art", their value a description, a zero byte and the
// image bytes.
class CAPETag : public taglib::CTagLibFileTag {
public:
  explicit CAPETag(const veko::IURI& uri);

  void setAlbumArtist(const veko::String& text) override;
  veko::String getAlbumArtist() override;
  void setTrackNumber(const veko::String& text) override;
  veko::String getTrackNumber() override;
  void setYear(const veko::String& text) override;
  veko::String getYear() override;

  int getCoverArtCount() override;
  veko::P<ICoverArt> getCoverArt(int index) override;
  void addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) override;
  void addCoverArtFromUri(const veko::IURI& uri, int type) override;
  void removeCoverArt(int index) override;

  // A copy of the item under the key (upper-cased); an empty item when
  // there is none or the tag is closed.
  virtual TagLib::APE::Item getItem(const TagLib::String& key);
  // Puts the item in place of the picture at the index, under its own key.
  virtual void replaceCoverArtItem(int index, const TagLib::APE::Item& item);

protected:
  std::unique_ptr<TagLib::File> createFile(taglib::CTagLibIOStream* stream) override;
  void afterOpen() override;
  void beforeClose() override;
  bool saveFile() override;
  int64_t pictureBytes() override;
  TagLib::Tag* genericTag() const override { return tag; }

private:
  void moveForeignKeys();
  void rebuildPictureKeys();
  void addPicture(veko::IMemoryBlock* data, const TagLib::String& description, int type);

  TagLib::APE::Tag* tag = nullptr;
  veko::P<veko::IMutex> lock;
  std::vector<TagLib::String> pictureKeys;
};

// The key name of a cover-art type ("front", ...; "other" for types
// outside 0 to 20) and the type of a picture item's key (2 for a key that
// names none).
const char* coverArtKeyName(int type);
int coverArtTypeOfKey(const TagLib::String& key);

} // namespace filetag::apetag

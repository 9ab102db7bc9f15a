#pragma once

#include <atomic>

#include "playlist/model/IPlaylistItem.h"
#include "veko/base/CObject.h"
#include "veko/uri/CURI.h"

namespace playlist {

// The playlist item. Every URI handed in is copied, so changing the
// caller's URI afterwards does not change the item, and every text keeps
// characters of its own (see ownText): a title cut from a line of the list
// does not hold the whole line for as long as the list lives. The copy is kept packed
// until it is first asked for, then that one object is the item's URI: a
// list of a million entries took some 200 bytes for each entry's URI object.
class CPlaylistItem : public veko::CObject, public virtual IPlaylistItem {
public:
  // No URI, empty title, offset 0, duration -1.
  CPlaylistItem();
  CPlaylistItem(const veko::IURI& uri, const veko::String& title);
  CPlaylistItem(const veko::IURI& uri, const veko::String& title, double duration);
  CPlaylistItem(veko::P<veko::IURI> owned, const veko::String& title, double duration);
  ~CPlaylistItem() override;
  CPlaylistItem(const CPlaylistItem&) = delete;
  CPlaylistItem& operator=(const CPlaylistItem&) = delete;

  veko::String getTitle() override { return title; }
  void setTitle(const veko::String& t) override;
  veko::P<veko::IURI> getUri() override;
  void setUri(veko::IURI* uri) override;
  double getSourceStartOffset() override { return sourceStartOffset; }
  void setSourceStartOffset(double seconds) override { sourceStartOffset = seconds; }
  double getDuration() override { return duration; }
  void setDuration(double seconds) override { duration = seconds; }
  veko::String getAlbum() override { return album; }
  void setAlbum(const veko::String& a) override;
  veko::String getArtist() override { return artist; }
  void setArtist(const veko::String& a) override;

private:
  // Keeps a URI that nobody else holds.
  void keep(veko::P<veko::IURI> own);
  void keepCopyOf(const veko::IURI& given);
  void dropUri();

  // The URI object once made (one reference of its own), and the packed
  // form it is made from; getUri may run on several threads at once.
  std::atomic<veko::IURI*> uri{nullptr};
  veko::PackedURI packedUri;
  veko::String title;
  double sourceStartOffset = 0;
  double duration = -1;
  veko::String album;
  veko::String artist;
};

veko::P<IPlaylistItem> createPlaylistItem(const veko::IURI& uri, const veko::String& title, double duration = -1);
// For readers that made the URI themselves and hand it over: no copy.
veko::P<IPlaylistItem> createPlaylistItemOwning(veko::P<veko::IURI> uri, const veko::String& title,
                                                double duration = -1);

} // namespace playlist

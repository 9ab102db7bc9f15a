#pragma once

#include "playlist/model/IPlaylistItem.h"
#include "veko/base/CObject.h"

namespace playlist {

// The playlist item. Every URI handed in is copied, so changing the
// caller's URI afterwards does not change the item.
class CPlaylistItem : public veko::CObject, public virtual IPlaylistItem {
public:
  // No URI, empty title, offset 0, duration -1.
  CPlaylistItem();
  CPlaylistItem(const veko::IURI& uri, const veko::String& title);
  CPlaylistItem(const veko::IURI& uri, const veko::String& title, double duration);
  CPlaylistItem(veko::P<veko::IURI> owned, const veko::String& title, double duration);

  veko::String getTitle() override { return title; }
  void setTitle(const veko::String& t) override { title = t; }
  veko::P<veko::IURI> getUri() override { return uri; }
  void setUri(veko::IURI* uri) override;
  double getSourceStartOffset() override { return sourceStartOffset; }
  void setSourceStartOffset(double seconds) override { sourceStartOffset = seconds; }
  double getDuration() override { return duration; }
  void setDuration(double seconds) override { duration = seconds; }
  veko::String getAlbum() override { return album; }
  void setAlbum(const veko::String& a) override { album = a; }
  veko::String getArtist() override { return artist; }
  void setArtist(const veko::String& a) override { artist = a; }

private:
  veko::P<veko::IURI> uri;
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

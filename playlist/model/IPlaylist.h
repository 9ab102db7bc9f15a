#pragma once

#include <cstdint>

#include "playlist/model/IPlaylistItem.h"
#include "veko/containers/IArray.h"

namespace playlist {

// A playlist: album, album artist and the items in order. The capability
// word is 3 for formats that carry album and artist per item, 0 for the
// others; the playlist code never tests its bits.
class IPlaylist : public virtual veko::IBase {
public:
  virtual int32_t getCaps() = 0;
  virtual veko::String getAlbum() = 0;
  virtual void setAlbum(const veko::String& album) = 0;
  virtual veko::String getAlbumArtist() = 0;
  virtual void setAlbumArtist(const veko::String& artist) = 0;
  // Fills the playlist from the file at the URI.
  virtual void load(veko::IURI& uri) = 0;
  // The item array itself: callers may change it.
  virtual veko::P<veko::IArray> getItems() = 0;
  // Refuses, silently, an item without a usable URI.
  virtual void addItem(IPlaylistItem* item) = 0;
  // Only at an existing position (0 to count-1).
  virtual void insertItemAt(int32_t index, IPlaylistItem* item) = 0;
};

} // namespace playlist

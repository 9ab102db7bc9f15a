#pragma once

#include <vector>

#include "playlist/model/IPlaylist.h"
#include "veko/base/CObject.h"

namespace playlist {

// The base of every playlist, and the empty playlist itself (caps 3),
// which supports no file action.
class CPlaylistBase : public veko::CObject, public virtual IPlaylist {
public:
  explicit CPlaylistBase(int32_t caps = 3);

  int32_t getCaps() override { return caps; }
  veko::String getAlbum() override { return album; }
  void setAlbum(const veko::String& a) override { album = a; }
  veko::String getAlbumArtist() override { return albumArtist; }
  void setAlbumArtist(const veko::String& a) override { albumArtist = a; }
  void load(veko::IURI& uri) override;
  veko::P<veko::IArray> getItems() override { return items; }
  void addItem(IPlaylistItem* item) override;
  void insertItemAt(int32_t index, IPlaylistItem* item) override;

protected:
  // Readers append what they build straight to the items, without the
  // checks of addItem. They collect them first and flush once: the array
  // grows by a fixed step, so adding thousands one by one copies it over
  // and over.
  void appendItem(IPlaylistItem& item) { pending.emplace_back(&item); }
  void flushItems();
  veko::IArray& itemArray() { return *items; }

private:
  veko::P<veko::IArray> items;
  int32_t caps;
  veko::String album;
  veko::String albumArtist;
  std::vector<veko::P<veko::IBase>> pending;
};

} // namespace playlist

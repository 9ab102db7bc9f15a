#pragma once

#include "playlist/model/CPlaylistFileTypeBase.h"

namespace playlist {

// "M3U": ".m3u", ".m3u8". Writes the extended form without byte-order
// mark, one "#EXTINF:" line and one location line per entry.
class CM3uFileType : public CPlaylistFileTypeBase {
public:
  CM3uFileType();
  veko::P<IPlaylist> loadPlaylist(veko::IURI& uri) override;
  void savePlaylist(IPlaylist* playlist, veko::IURI& uri) override;
};

} // namespace playlist

#pragma once

#include "playlist/model/CPlaylistFileTypeBase.h"

namespace playlist {

// "PLS": ".pls". Writes UTF-8 without byte-order mark; every entry keeps
// the number of its position in the playlist, also when items before it
// were left out.
class CPlsFileType : public CPlaylistFileTypeBase {
public:
  CPlsFileType();
  veko::P<IPlaylist> loadPlaylist(veko::IURI& uri) override;
  void savePlaylist(IPlaylist* playlist, veko::IURI& uri) override;
};

} // namespace playlist

#pragma once

#include "playlist/model/CPlaylistFileTypeBase.h"

namespace playlist {

// "XML Shareable Playlist Format": ".xspf". Writes local files only, each
// location as its URI text.
class CXspfFileType : public CPlaylistFileTypeBase {
public:
  CXspfFileType();
  veko::P<IPlaylist> loadPlaylist(veko::IURI& uri) override;
  void savePlaylist(IPlaylist* playlist, veko::IURI& uri) override;
};

} // namespace playlist

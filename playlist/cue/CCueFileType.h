#pragma once

#include "playlist/model/CPlaylistFileTypeBase.h"

namespace playlist {

// "CUE sheet": ".cue". Consecutive items of one file share a FILE entry;
// each item's start becomes its track's INDEX 01.
class CCueFileType : public CPlaylistFileTypeBase {
public:
  CCueFileType();
  veko::P<IPlaylist> loadPlaylist(veko::IURI& uri) override;
  void savePlaylist(IPlaylist* playlist, veko::IURI& uri) override;
};

} // namespace playlist

#pragma once

#include "playlist/model/CPlaylistBase.h"

namespace playlist {

// An M3U or M3U8 playlist: a list of locations, optionally extended with
// "#EXTINF:" lines (duration and title) after a first line "#EXTM3U".
// ".m3u8" files are UTF-8, other ones in the system code page; a
// byte-order mark decides over both.
class CM3uPlaylist : public CPlaylistBase {
public:
  explicit CM3uPlaylist(veko::IURI& uri);
  void load(veko::IURI& uri) override;
};

} // namespace playlist

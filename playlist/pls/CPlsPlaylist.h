#pragma once

#include "playlist/model/CPlaylistBase.h"

namespace playlist {

// A PLS playlist: numbered "File", "Title" and "Length" keys, their names
// in any case. The File lines give the entries in order; Title and Length
// lines belong to the entry of their number wherever they stand.
class CPlsPlaylist : public CPlaylistBase {
public:
  explicit CPlsPlaylist(veko::IURI& uri);
  void load(veko::IURI& uri) override;
};

} // namespace playlist

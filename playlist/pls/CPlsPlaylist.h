#pragma once

#include "playlist/model/CPlaylistBase.h"

namespace playlist {

// A PLS playlist: numbered "File", "Title" and "Length" keys. The reader
// goes by the key names in the order File, Title, Length and ignores the
// numbers.
class CPlsPlaylist : public CPlaylistBase {
public:
  explicit CPlsPlaylist(veko::IURI& uri);
  void load(veko::IURI& uri) override;
};

} // namespace playlist

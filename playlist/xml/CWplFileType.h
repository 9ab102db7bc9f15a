#pragma once

#include "playlist/model/CPlaylistFileTypeBase.h"

namespace playlist {

// "WPL": ".wpl". Writes the "<?wpl version="1.0"?>" line and the "smil"
// tree, UTF-8 without byte-order mark, LF line ends.
class CWplFileType : public CPlaylistFileTypeBase {
public:
  CWplFileType();
  veko::P<IPlaylist> loadPlaylist(veko::IURI& uri) override;
  void savePlaylist(IPlaylist* playlist, veko::IURI& uri) override;
};

} // namespace playlist

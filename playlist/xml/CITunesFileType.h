/*
 * Declares the file type that loads playlists from a URI and keeps separate XML and text writers
 * for saving them.
 */
#pragma once

#include "playlist/model/CPlaylistFileTypeBase.h"

namespace playlist {

// "iTunes": ".xml", ".txt".
class CITunesFileType : public CPlaylistFileTypeBase {
public:
  CITunesFileType();
  veko::P<IPlaylist> loadPlaylist(veko::IURI& uri) override;
  void savePlaylist(IPlaylist* playlist, veko::IURI& uri) override;

private:
  void writeXml(IPlaylist& playlist, veko::IURI& uri);
  void writeText(IPlaylist& playlist, veko::IURI& uri);
};

} // namespace playlist

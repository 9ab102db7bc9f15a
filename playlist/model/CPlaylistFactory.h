#pragma once

#include "playlist/model/IPlaylistFileType.h"
#include "veko/base/CObject.h"

namespace playlist {

// The process-wide registry of the six playlist formats, tried in the
// order M3U, WPL, iTunes, XSPF, PLS, CUE: the first whose extensions hold
// the URI's extension reads or writes it. Every ".xml" file is read as an
// iTunes library.
class CPlaylistFactory : public veko::CObject {
public:
  CPlaylistFactory();

  veko::P<veko::IArray> getSupportedFileTypes() { return fileTypes; }
  // Null when no type takes the URI's extension.
  veko::P<IPlaylist> loadPlaylist(veko::IURI& uri);
  // False, with nothing written, when no type takes the extension.
  bool savePlaylist(IPlaylist* playlist, veko::IURI& uri);
  bool isPlaylistSupported(const veko::IURI& uri);
  veko::P<IPlaylist> getEmptyPlaylist();
  // The first type that takes the URI's extension, or null.
  veko::P<IPlaylistFileType> findFileType(const veko::IURI& uri);

private:
  veko::P<veko::IArray> fileTypes;
};

// The factory singleton of this build of the library.
veko::P<CPlaylistFactory> getPlaylistFactory();

} // namespace playlist

#pragma once

#include "playlist/model/CPlaylistBase.h"

namespace playlist {

// A cue sheet read as a playlist: every titled track of every FILE entry
// becomes an item on the entry's file, starting at the track's start and
// lasting until the next track of the entry starts.
class CCuePlaylist : public CPlaylistBase {
public:
  explicit CCuePlaylist(veko::IURI& uri);
  void load(veko::IURI& uri) override;
};

// The album (artist) every item shares exactly, or the empty text.
veko::String commonAlbum(veko::IArray& items);
veko::String commonArtist(veko::IArray& items);

} // namespace playlist

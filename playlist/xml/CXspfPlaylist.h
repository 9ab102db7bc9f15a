#pragma once

#include "playlist/xml/CPlaylistXmlBase.h"

namespace playlist {

// An XSPF playlist (version 1): the "track" elements of "trackList" with
// "location", "title", "creator", "album" and "duration" (milliseconds).
class CXspfPlaylist : public CPlaylistXmlBase {
public:
  explicit CXspfPlaylist(veko::IURI& uri);
  // Every failure of the track list reads as "Error loading playlist".
  void readXml(TiXmlElement& root, veko::IURI& uri) override;
};

} // namespace playlist

#pragma once

#include "playlist/xml/CPlaylistXmlBase.h"

namespace playlist {

// An XSPF playlist (version 1): the "track" elements of "trackList" with
// "location", "title", "creator", "album" and "duration" (milliseconds).
class CXspfPlaylist : public CPlaylistXmlBase {
public:
  explicit CXspfPlaylist(veko::IURI& uri);
  void load(veko::IURI& uri) override;
  // Every failure of the track list reads as "Error loading playlist".
  void readXml(TiXmlElement& root, veko::IURI& uri) override;

private:
  class CWalk;
  void readTrack(TiXmlElement& track, const veko::IURI* folder);
};

} // namespace playlist

#pragma once

#include "playlist/xml/CPlaylistXmlBase.h"

namespace playlist {

// A WPL playlist: the children of "smil/body/seq", each with "src",
// "trackTitle" and "duration" (milliseconds) attributes.
class CWplPlaylist : public CPlaylistXmlBase {
public:
  explicit CWplPlaylist(veko::IURI& uri);
  void readXml(TiXmlElement& root, veko::IURI& uri) override;
};

} // namespace playlist

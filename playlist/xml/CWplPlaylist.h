#pragma once

#include "playlist/xml/CPlaylistXmlBase.h"

namespace playlist {

// A WPL playlist: the children of "smil/body/seq", each with "src",
// "trackTitle" and "duration" (milliseconds) attributes.
class CWplPlaylist : public CPlaylistXmlBase {
public:
  explicit CWplPlaylist(veko::IURI& uri);
  void load(veko::IURI& uri) override;
  void readXml(TiXmlElement& root, veko::IURI& uri) override;

private:
  class CWalk;
  void readMedia(TiXmlElement& media, const veko::IURI* folder);
};

} // namespace playlist

#pragma once

#include "playlist/xml/CPlaylistXmlBase.h"

namespace playlist {

// The two exports of an iTunes library: the property list (".xml", the
// first playlist of the file, its tracks looked up by "Track ID") and the
// tab-separated text export (".txt"). Any other extension, also ".XML",
// is refused with "Format not supported".
class CITunesPlaylist : public CPlaylistXmlBase {
public:
  explicit CITunesPlaylist(veko::IURI& uri);
  void load(veko::IURI& uri) override;
  void readXml(TiXmlElement& root, veko::IURI& uri) override;

private:
  class CLibrary;
  class CWalk;
  void loadText(veko::IURI& uri);

  // The walk of the load under way, whose tracks and entries readXml uses.
  CWalk* walking = nullptr;
};

// The element after the "key" whose text is the name, or null.
TiXmlElement* findValueOfKey(TiXmlElement& dict, const char* name);

} // namespace playlist

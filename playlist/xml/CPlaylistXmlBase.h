#pragma once

#include "playlist/model/CPlaylistBase.h"

class TiXmlElement;

namespace playlist {

class IXmlListWalk;

// The reader shared by the XML formats (WPL, XSPF, iTunes library): loads
// the document and hands its root element to the format.
class CPlaylistXmlBase : public CPlaylistBase {
public:
  explicit CPlaylistXmlBase(int32_t caps) : CPlaylistBase(caps) {}
  // CException "Error loading playlist: " and the URI for a file that
  // cannot be read or parsed.
  void load(veko::IURI& uri) override;
  virtual void readXml(TiXmlElement& root, veko::IURI& uri) = 0;

protected:
  // The load with the format's walk (see XmlWalk.h): readXml then finds
  // what the walk did not take.
  void loadXml(veko::IURI& uri, IXmlListWalk* walk);
};

} // namespace playlist

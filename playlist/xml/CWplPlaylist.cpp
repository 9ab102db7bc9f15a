/*
 * Fills a playlist from an XML document while it is still being parsed. load hands a walk to
 * loadXml, the walk passes each finished child element of the first seq to readMedia, and
 * readMedia appends an item. readXml then runs on the tree that remains, where it reports a
 * missing body or seq and reads entries not yet taken.
 */
#include "playlist/xml/CWplPlaylist.h"

#include <tinyxml.h>

#include "playlist/entries/EntryPaths.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/XmlWalk.h"
#include "playlist/xml/XmlWriting.h"
#include "veko/errors/CException.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

// Walks into "smil/body/seq" (the first of each) and takes each entry as
// it comes: the document and the items are never both whole in memory.
class CWplPlaylist::CWalk : public IXmlListWalk {
public:
  CWalk(CWplPlaylist& l, IURI& u) : list(l), uri(u) {}

  bool walkInto(TiXmlNode& parent, TiXmlElement& element) override {
    if (!root) return claim(root, element, parent.ToDocument() != nullptr);
    // The element is already linked under its parent when this is asked, so the comparison holds
    // for the first body only.
    if (&parent == root) return claim(body, element, parent.FirstChildElement("body") == &element);
    if (&parent == body) return claim(seq, element, parent.FirstChildElement("seq") == &element);
    return false;
  }

  bool take(TiXmlElement& parent, TiXmlNode& child) override {
    // False keeps the node in the tree; readXml must still find body and seq there.
    if (&parent != seq) return false;
    if (TiXmlElement* media = child.ToElement()) {
      if (!folder) folder = playlistFolder(uri);
      list.readMedia(*media, folder.get());
    }
    // Text between entries is dropped too. True has the parser delete the node, so no pointer to
    // it may be kept.
    return true;
  }

private:
  CWplPlaylist& list;
  IURI& uri;
  P<IURI> folder;
  TiXmlElement* root = nullptr;
  TiXmlElement* body = nullptr;
  TiXmlElement* seq = nullptr;
};

CWplPlaylist::CWplPlaylist(IURI& uri) : CPlaylistXmlBase(0) { load(uri); }

void CWplPlaylist::load(IURI& uri) {
  CWalk walk(*this, uri);
  loadXml(uri, &walk);
}

void CWplPlaylist::readMedia(TiXmlElement& media, const IURI* folder) {
  P<IURI> itemUri = entryTextToUri(textOf(media.Attribute("src")).toUTF16(), folder);
  // An entry whose src gives no URI is skipped and the load goes on.
  if (!itemUri) return;
  // Kept as a pointer so that a missing attribute can be told from an empty one.
  const char* duration = media.Attribute("duration");
  P<IPlaylistItem> item = createPlaylistItem(*itemUri, textOf(media.Attribute("trackTitle")),
                                             durationFromMilliseconds(textOf(duration), duration != nullptr));
  appendItem(*item);
}

void CWplPlaylist::readXml(TiXmlElement& root, IURI& uri) {
  P<IURI> folder = playlistFolder(uri);
  TiXmlElement* body = root.FirstChildElement("body");
  if (!body) throw veko::CException(String::fromLatin1("No Body Tag found"), String());
  TiXmlElement* seq = body->FirstChildElement("seq");
  if (!seq) throw veko::CException(String::fromLatin1("No Seq Element found"), String());
  // What the walk left: all of it on a load without one.
  for (TiXmlElement* media = seq->FirstChildElement(); media; media = media->NextSiblingElement()) {
    readMedia(*media, folder.get());
  }
}

} // namespace playlist

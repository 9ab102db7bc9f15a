#include "playlist/xml/CXspfFileType.h"

#include <tinyxml.h>

#include "playlist/entries/EntryPaths.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/CXspfPlaylist.h"
#include "playlist/xml/XmlWriting.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

const char* const XspfNamespace = "http://xspf.org/ns/0/";

} // namespace

CXspfFileType::CXspfFileType()
    : CPlaylistFileTypeBase(String::fromLatin1("XML Shareable Playlist Format"), {".xspf"}) {}

P<IPlaylist> CXspfFileType::loadPlaylist(IURI& uri) { return P<IPlaylist>(new CXspfPlaylist(uri), veko::adoptRef); }

void CXspfFileType::savePlaylist(IPlaylist* playlist, IURI& given) {
  if (!playlist) return;
  P<IURI> uri = given.clone();
  TiXmlElement trackList("trackList");
  int32_t written = 0;
  for (const WrittenItem& w : itemsToWrite(*playlist, EntryFilter::File)) {
    P<IURI> itemUri = w.item->getUri();
    String location = itemUri->toString();
    if (!hasText(location)) continue;
    TiXmlElement track("track");
    insertOptional(track, makeTextElement("location", location));
    insertOptional(track, makeTextElement("title", w.item->getTitle()));
    insertOptional(track, makeTextElement("creator", w.item->getArtist()));
    insertOptional(track, makeTextElement("album", w.item->getAlbum()));
    if (isWritableDuration(w.item->getDuration())) insertOptional(track, makeTextElement("duration", millisecondsText(w.item->getDuration())));
    trackList.InsertEndChild(track);
    ++written;
  }
  // An empty save never replaces a playlist with an empty one.
  if (written == 0) return;
  TiXmlDocument document;
  document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
  TiXmlElement root("playlist");
  root.SetAttribute("xmlns", XspfNamespace);
  root.SetAttribute("version", "1");
  insertOptional(root, makeTextElement("title", nameWithoutExtension(*uri)));
  root.InsertEndChild(trackList);
  document.InsertEndChild(root);
  saveXmlFile(*uri, printXml(document));
}

} // namespace playlist

/*
 * Saves file entries as XML in a single pass, and loads a playlist by building a reader object
 * from the URI. The entries are not counted beforehand: the writer is filled first, and commit is
 * reached only if at least one track was written.
 */
#include "playlist/xml/CXspfFileType.h"

#include <utility>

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
  CXmlListWriter xml(*uri);
  xml.raw("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  xml.start("playlist");
  xml.attribute("xmlns", XspfNamespace);
  xml.attribute("version", "1");
  xml.open();
  String name = nameWithoutExtension(*uri);
  if (hasText(name)) xml.textElement("title", utf8Of(name));
  xml.start("trackList");
  xml.open();
  // Counts the tracks written, not the items: with two items that both lack a location text it
  // stays 0, and the save ends without a commit.
  int32_t written = 0;
  for (const WrittenItem& w : itemsToWrite(*playlist, EntryFilter::File)) {
    P<IURI> itemUri = w.item->getUri();
    String location = writtenEntryUri(*itemUri)->toString();
    // Tested before the track is opened, so a skipped entry leaves no empty track element behind.
    if (!hasText(location)) continue;
    xml.start("track");
    xml.open();
    xml.textElement("location", utf8Of(location));
    // Title, creator and album follow one rule: a field without text gets no element at all.
    for (const auto& [element, text] : {std::pair{"title", w.item->getTitle()}, std::pair{"creator", w.item->getArtist()},
                                        std::pair{"album", w.item->getAlbum()}}) {
      if (hasText(text)) xml.textElement(element, utf8Of(text));
    }
    if (isWritableDuration(w.item->getDuration())) xml.textElement("duration", utf8Of(millisecondsText(w.item->getDuration())));
    xml.close("track");
    ++written;
  }
  // An empty save never replaces a playlist with an empty one.
  if (written == 0) return;
  xml.close("trackList");
  xml.close("playlist");
  xml.commit();
}

} // namespace playlist

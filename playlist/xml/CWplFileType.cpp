/*
 * Loads a playlist by building a reader object from the URI, and saves one as an XML tree in two
 * passes. The first pass strikes out items without a location text and counts the rest. The second
 * writes only those left, so the count in the head matches the entries in the body.
 */
#include "playlist/xml/CWplFileType.h"

#include <string>
#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/CWplPlaylist.h"
#include "playlist/xml/XmlWriting.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

CWplFileType::CWplFileType() : CPlaylistFileTypeBase(String::fromLatin1("WPL"), {".wpl"}) {}

P<IPlaylist> CWplFileType::loadPlaylist(IURI& uri) { return P<IPlaylist>(new CWplPlaylist(uri), veko::adoptRef); }

void CWplFileType::savePlaylist(IPlaylist* playlist, IURI& given) {
  if (!playlist) return;
  P<IURI> uri = given.clone();
  std::vector<WrittenItem> items = itemsToWrite(*playlist, EntryFilter::Local);
  // The head counts the entries: a first pass finds those written.
  int32_t count = 0;
  for (WrittenItem& w : items) {
    P<IURI> itemUri = w.item->getUri();
    String location = itemLocationText(itemUri.get());
    // A null item marks the entry as skipped, and the second pass tests for it. Of three items
    // with one empty location, ItemCount is 2 and two media elements follow.
    if (location.isNull() || location.getLength() == 0) w.item = nullptr;
    else ++count;
  }
  // An empty save never replaces a playlist with an empty one.
  if (count == 0) return;
  // Created only once there is an entry to write, so an empty save returns before any output is
  // begun.
  CXmlListWriter xml(*uri);
  xml.raw("<?wpl version=\"1.0\"?>");
  xml.start("smil");
  xml.open();
  xml.start("head");
  xml.open();
  xml.start("meta");
  xml.attribute("name", "ItemCount");
  xml.attribute("content", std::to_string(count));
  xml.leaf();
  String name = nameWithoutExtension(*uri);
  if (hasText(name)) xml.textElement("title", utf8Of(name));
  xml.close("head");
  xml.start("body");
  xml.open();
  xml.start("seq");
  xml.open();
  for (const WrittenItem& w : items) {
    if (!w.item) continue;
    P<IURI> itemUri = w.item->getUri();
    xml.start("media");
    xml.attribute("src", utf8Of(itemLocationText(itemUri.get())));
    String title = w.item->getTitle();
    if (hasText(title)) xml.attribute("trackTitle", utf8Of(title));
    double duration = w.item->getDuration();
    if (isWritableDuration(duration)) xml.attribute("duration", utf8Of(millisecondsText(duration)));
    xml.leaf();
    xml.flushIfLarge();
  }
  xml.close("seq");
  xml.close("body");
  xml.close("smil");
  xml.commit();
}

} // namespace playlist

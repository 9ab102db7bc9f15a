/*
 * Reads a PLS list through CPlsPlaylist and writes one in two passes over the same items. The
 * first drops entries without a location and counts the rest, as the count stands above them in
 * the file; the second writes the lines of each. CListText is created after the first pass, so a
 * location that lineLocationText refuses stops the save before that.
 */
#include "playlist/pls/CPlsFileType.h"

#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListText.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/pls/CPlsPlaylist.h"
#include "veko/streams/ITextFileWriter.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

CPlsFileType::CPlsFileType() : CPlaylistFileTypeBase(String::fromLatin1("PLS"), {".pls"}) {}

P<IPlaylist> CPlsFileType::loadPlaylist(IURI& uri) { return P<IPlaylist>(new CPlsPlaylist(uri), veko::adoptRef); }

void CPlsFileType::savePlaylist(IPlaylist* playlist, IURI& given) {
  if (!playlist) return;
  P<IURI> uri = given.clone();
  std::vector<WrittenItem> items = itemsToWrite(*playlist, EntryFilter::None);
  // The count comes first: a first pass finds the entries written.
  int32_t count = 0;
  for (WrittenItem& w : items) {
    P<IURI> itemUri = w.item->getUri();
    String location = lineLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0) w.item = nullptr;
    else ++count;
  }
  // An empty save never replaces a playlist with an empty one.
  if (count == 0) return;
  CListText text(*uri, veko::TextUTF8);
  text.line(String::fromLatin1("[playlist]"));
  text.line(utf8Text("NumberOfEntries=") + String::fromInt(count));
  for (const WrittenItem& w : items) {
    if (!w.item) continue;
    P<IURI> itemUri = w.item->getUri();
    String number = String::fromInt(w.position);
    // CPlsPlaylist joins an entry's lines by this number. With the second of three items left out,
    // the list holds NumberOfEntries=2, File1 and File3.
    text.line(utf8Text("File") + number + "=" + lineLocationText(itemUri.get()));
    String title = writtenLineText(w.item->getTitle());
    if (!title.isNull() && title.getLength() > 0) text.line(utf8Text("Title") + number + "=" + title);
    // Written even without a duration, as -1, which CPlsPlaylist reads back as none.
    text.line(utf8Text("Length") + number + "=" + String::fromInt64(roundedDuration(w.item->getDuration())));
  }
  text.line(String::fromLatin1("Version=2"));
  text.commit();
}

} // namespace playlist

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
  struct Entry {
    int32_t number;
    String location;
    String title;
    long long length;
  };
  std::vector<Entry> entries;
  for (const WrittenItem& w : itemsToWrite(*playlist, EntryFilter::None)) {
    P<IURI> itemUri = w.item->getUri();
    String location = lineLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0) continue;
    entries.push_back({w.position, location, writtenLineText(w.item->getTitle()), roundedDuration(w.item->getDuration())});
  }
  // An empty save never replaces a playlist with an empty one.
  if (entries.empty()) return;
  CListText text(veko::TextUTF8);
  text.line(String::fromLatin1("[playlist]"));
  text.line(utf8Text("NumberOfEntries=") + String::fromInt(static_cast<int32_t>(entries.size())));
  for (const Entry& e : entries) {
    String number = String::fromInt(e.number);
    text.line(utf8Text("File") + number + "=" + e.location);
    if (!e.title.isNull() && e.title.getLength() > 0) text.line(utf8Text("Title") + number + "=" + e.title);
    text.line(utf8Text("Length") + number + "=" + String::fromInt64(e.length));
  }
  text.line(String::fromLatin1("Version=2"));
  text.saveTo(*uri);
}

} // namespace playlist

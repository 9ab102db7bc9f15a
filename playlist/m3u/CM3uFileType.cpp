#include "playlist/m3u/CM3uFileType.h"

#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListText.h"
#include "playlist/m3u/CM3uPlaylist.h"
#include "playlist/model/PlaylistEntries.h"
#include "veko/streams/ITextFileWriter.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

CM3uFileType::CM3uFileType() : CPlaylistFileTypeBase(String::fromLatin1("M3U"), {".m3u", ".m3u8"}) {}

P<IPlaylist> CM3uFileType::loadPlaylist(IURI& uri) { return P<IPlaylist>(new CM3uPlaylist(uri), veko::adoptRef); }

void CM3uFileType::savePlaylist(IPlaylist* playlist, IURI& given) {
  if (!playlist) return;
  P<IURI> uri = given.clone();
  bool utf8 = uri->hasExtension() && uri->getExtension()->equalsIgnoreCase(".m3u8");
  struct Entry {
    String title, location;
  };
  std::vector<WrittenItem> items = itemsToWrite(*playlist, EntryFilter::Local);
  // A first pass finds the entries and whether their texts fit the code
  // page; the second writes them.
  auto entryOf = [](const WrittenItem& w) {
    P<IURI> itemUri = w.item->getUri();
    String location = lineLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0) return Entry{String(), location};
    return Entry{writtenLineText(titleOrFileName(*w.item)), location};
  };
  auto written = [](const Entry& e) { return !e.location.isNull() && e.location.getLength() > 0; };
  bool any = false, fits = true;
  for (WrittenItem& w : items) {
    Entry e = entryOf(w);
    if (!written(e)) {
      w.item = nullptr;
      continue;
    }
    any = true;
    if (!utf8 && fits) fits = CListText::fitsCodePage(e.title) && CListText::fitsCodePage(e.location);
  }
  // An empty save never replaces a playlist with an empty one.
  if (!any) return;
  // A plain M3U stays in the code page while every text fits it; one that
  // does not would be lost there, so the list is then UTF-8 with a mark,
  // which readers take over the extension.
  bool marked = !utf8 && !fits;
  CListText text(*uri, utf8 || marked ? veko::TextUTF8 : veko::TextCodePage, marked);
  text.line(String::fromLatin1("#EXTM3U"));
  for (const WrittenItem& w : items) {
    if (!w.item) continue;
    Entry e = entryOf(w);
    text.line(utf8Text("#EXTINF:") + String::fromInt64(roundedDuration(w.item->getDuration())) + "," + e.title);
    text.line(e.location);
  }
  text.commit();
}

} // namespace playlist

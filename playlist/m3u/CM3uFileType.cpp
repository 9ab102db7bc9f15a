#include "playlist/m3u/CM3uFileType.h"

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
  CListText text(utf8 ? veko::TextUTF8 : veko::TextCodePage);
  text.line(String::fromLatin1("#EXTM3U"));
  int32_t written = 0;
  for (const WrittenItem& entry : itemsToWrite(*playlist, EntryFilter::Local)) {
    P<IURI> itemUri = entry.item->getUri();
    String location = itemLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0 || breaksLine(location)) continue;
    String line = utf8Text("#EXTINF:") + String::fromInt64(roundedDuration(entry.item->getDuration())) +
                  "," + singleLine(titleOrFileName(*entry.item));
    text.line(line);
    text.line(location);
    ++written;
  }
  // An empty save never replaces a playlist with an empty one.
  if (written == 0) return;
  text.saveTo(*uri);
}

} // namespace playlist

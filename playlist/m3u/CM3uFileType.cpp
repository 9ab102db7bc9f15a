#include "playlist/m3u/CM3uFileType.h"

#include <algorithm>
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
  std::vector<String> lines{String::fromLatin1("#EXTM3U")};
  for (const WrittenItem& entry : itemsToWrite(*playlist, EntryFilter::Local)) {
    P<IURI> itemUri = entry.item->getUri();
    String location = lineLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0) continue;
    lines.push_back(utf8Text("#EXTINF:") + String::fromInt64(roundedDuration(entry.item->getDuration())) + "," +
                    writtenLineText(titleOrFileName(*entry.item)));
    lines.push_back(location);
  }
  // An empty save never replaces a playlist with an empty one.
  if (lines.size() == 1) return;
  // A plain M3U stays in the code page while every text fits it; one that
  // does not would be lost there, so the list is then UTF-8 with a mark,
  // which readers take over the extension.
  bool marked = !utf8 && !std::all_of(lines.begin(), lines.end(), CListText::fitsCodePage);
  CListText text(utf8 || marked ? veko::TextUTF8 : veko::TextCodePage, marked);
  for (const String& line : lines) text.line(line);
  text.saveTo(*uri);
}

} // namespace playlist

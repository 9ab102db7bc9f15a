#include "playlist/m3u/CM3uFileType.h"

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/SaveFile.h"
#include "playlist/m3u/CM3uPlaylist.h"
#include "playlist/model/PlaylistEntries.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CTextFileWriter.h"
#include "veko/streams/IOutStream.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

CM3uFileType::CM3uFileType() : CPlaylistFileTypeBase(String::fromLatin1("M3U"), {".m3u", ".m3u8"}) {}

P<IPlaylist> CM3uFileType::loadPlaylist(IURI& uri) { return P<IPlaylist>(new CM3uPlaylist(uri), veko::adoptRef); }

void CM3uFileType::savePlaylist(IPlaylist* playlist, IURI& given) {
  if (!playlist) return;
  P<IURI> uri = given.clone();
  P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  veko::CTextFileWriter writer(memory.get(), false);
  bool utf8 = uri->hasExtension() && uri->getExtension()->equalsIgnoreCase(".m3u8");
  writer.setEncoding(utf8 ? veko::TextUTF8 : veko::TextCodePage);
  writer.writeLines(String::fromLatin1("#EXTM3U"));
  int32_t written = 0;
  for (const WrittenItem& entry : itemsToWrite(*playlist, EntryFilter::Local)) {
    P<IURI> itemUri = entry.item->getUri();
    String location = itemLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0 || hasLineBreak(location)) continue;
    String line = String::fromLatin1("#EXTINF:") + String::fromInt64(roundedDuration(entry.item->getDuration())) +
                  "," + singleLine(titleOrFileName(*entry.item));
    writer.writeLines(line);
    writer.writeLines(location);
    ++written;
  }
  // An empty save never replaces a playlist with an empty one.
  if (written == 0) return;
  writer.flush();
  saveListFile(*uri, memory->getMemoryBlock()->getData(), static_cast<size_t>(memory->getSize()));
}

} // namespace playlist

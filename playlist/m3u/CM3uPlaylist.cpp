#include "playlist/m3u/CM3uPlaylist.h"

#include <utility>
#include <vector>

#include "playlist/entries/ListFileText.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/IInStream.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

bool isM3u8(const IURI& uri) { return uri.hasExtension() && uri.getExtension()->equalsIgnoreCase(".m3u8"); }

// Builds items while the lines pass; an "#EXTINF:" line waits for its
// location line.
class CM3uReader {
public:
  CM3uReader(std::vector<P<IPlaylistItem>>& out, const IURI* folder) : items(out), base(folder) {}

  void extInf(const String& line) {
    finishPending();
    veko::CharPosition comma = line->find(u",", 8);
    String number = comma.isNone() ? line.substring(8, -1) : line.substring(8, comma.index);
    pendingDuration = veko::CDouble::parseOrDefault(number, -1);
    pendingTitle = comma.isNone() ? line : line.substring(comma.index + 1, -1);
  }

  void location(const String& line) {
    P<IURI> uri = makeItemUri(line, base);
    if (uri) {
      String title = pendingTitle.isNull() ? String::emptyUTF8() : pendingTitle.toUTF16();
      P<IPlaylistItem> item = createPlaylistItemOwning(std::move(uri), title, pendingDuration);
      items.push_back(item);
    }
    pendingTitle = String();
    pendingDuration = -1;
  }

  // An "#EXTINF:" line without its location: its title text is taken as
  // the location, as other players do.
  void finishPending() {
    if (pendingTitle.isNull()) return;
    P<IURI> uri = makeItemUri(pendingTitle, base);
    if (uri) {
      P<IPlaylistItem> item = createPlaylistItemOwning(std::move(uri), String(), pendingDuration);
      items.push_back(item);
    }
    pendingTitle = String();
  }

private:
  std::vector<P<IPlaylistItem>>& items;
  const IURI* base;
  String pendingTitle;
  double pendingDuration = -1;
};

} // namespace

CM3uPlaylist::CM3uPlaylist(IURI& uri) : CPlaylistBase(0) { load(uri); }

void CM3uPlaylist::load(IURI& given) {
  P<IURI> uri = given.clone();
  requireBoundedListFile(*uri);
  veko::CTextFileReader reader(*uri, isM3u8(*uri) ? veko::TextUTF8 : veko::TextCodePage);
  P<IURI> folder = playlistFolder(*uri);
  std::vector<P<IPlaylistItem>> read;
  CM3uReader lines(read, folder.get());
  while (reader.hasMoreLines()) {
    String line = reader.readLine();
    if (line.getLength() == 0) continue;
    // "#EXTINF:" counts also under a header that is not exactly "#EXTM3U";
    // every other line that starts with "#" is a comment or a directive
    // of another player, never an entry.
    if (line->startsWith("#EXTINF:")) lines.extInf(line);
    else if (!line->startsWith("#")) lines.location(line);
  }
  lines.finishPending();
  for (const P<IPlaylistItem>& item : read) appendItem(*item);
  flushItems();
}

} // namespace playlist

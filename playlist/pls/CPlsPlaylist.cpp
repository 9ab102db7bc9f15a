#include "playlist/pls/CPlsPlaylist.h"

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

String valueOf(const String& line) {
  veko::CharPosition equals = line->find(u"=");
  return equals.isNone() ? line : line.substring(equals.index + 1, -1);
}

} // namespace

CPlsPlaylist::CPlsPlaylist(IURI& uri) : CPlaylistBase(0) { load(uri); }

void CPlsPlaylist::load(IURI& given) {
  P<IURI> uri = given.clone();
  veko::CTextFileReader reader(*uri, veko::TextUTF8);
  P<IURI> folder = playlistFolder(*uri);
  bool inHand = false;
  String line;
  for (;;) {
    if (!inHand) {
      if (!reader.hasMoreLines()) break;
      line = reader.readLine();
    }
    inHand = false;
    if (!line->startsWith("File")) continue;
    P<IURI> itemUri = makeItemUri(valueOf(line), folder.get());
    String title = String::emptyUTF8();
    double duration = -1;
    bool haveNext = reader.hasMoreLines();
    if (haveNext) line = reader.readLine();
    if (haveNext && line->startsWith("Title")) {
      title = valueOf(line);
      haveNext = reader.hasMoreLines();
      if (haveNext) line = reader.readLine();
    }
    if (haveNext && line->startsWith("Length")) {
      duration = veko::CDouble::parseOrDefault(valueOf(line), -1);
    } else if (haveNext) {
      inHand = true;
    }
    if (itemUri) {
      P<IPlaylistItem> item = createPlaylistItemOwning(itemUri, title, duration);
      appendItem(*item);
    }
  }
  flushItems();
}

} // namespace playlist

/*
 * Turns a cue sheet into playlist items as soon as the playlist is constructed. load walks the
 * FILE entries and their tracks, appends one item per titled track, and flushes the items before
 * it compares them to fill in an album or album artist the sheet leaves empty.
 */
#include "playlist/cue/CCuePlaylist.h"

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/entries/EntryPaths.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "veko/base/Cast.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

// The first item sets the value; one differing item, or one that is no IPlaylistItem, gives the
// empty text.
template <class Getter>
String commonText(veko::IArray& items, Getter get) {
  if (items.getCount() == 0) return String::emptyUTF8();
  IPlaylistItem* first = veko::castTo<IPlaylistItem>(items.getAt(0));
  if (!first) return String::emptyUTF8();
  String value = get(*first);
  for (int32_t i = 1; i < items.getCount(); ++i) {
    IPlaylistItem* item = veko::castTo<IPlaylistItem>(items.getAt(i));
    if (!item || !get(*item).equals(value)) return String::emptyUTF8();
  }
  return value;
}

} // namespace

String commonAlbum(veko::IArray& items) {
  return commonText(items, [](IPlaylistItem& i) { return i.getAlbum(); });
}

String commonArtist(veko::IArray& items) {
  return commonText(items, [](IPlaylistItem& i) { return i.getArtist(); });
}

CCuePlaylist::CCuePlaylist(IURI& uri) : CPlaylistBase(3) { load(uri); }

void CCuePlaylist::load(IURI& uri) {
  // true is split mode: an INDEX 02 or higher arrives as a track of its own.
  cuesheet::CCueSheet sheet(uri, true);
  setAlbum(sheet.getAlbum());
  setAlbumArtist(sheet.getAlbumArtist());
  P<IURI> folder = playlistFolder(uri);
  for (int32_t f = 0; f < sheet.getFileCount(); ++f) {
    P<cuesheet::ICueSheetFile> file = sheet.getFile(f);
    P<IURI> fileUri = file ? acceptedEntry(resolveAgainst(file->getUri(), folder.get())) : nullptr;
    if (!fileUri) continue;
    P<IPlaylistItem> previous;
    for (int32_t t = 0; t < file->getTrackCount(); ++t) {
      P<cuesheet::ICueSheetTrack> track = file->getTrack(t);
      if (!track) {
        previous = nullptr;
        continue;
      }
      String title = track->getTitle();
      double start = track->getSourceStartTime();
      // Starts of 0, 180 and 400 give durations of 180 and 220; the last track gets none here, nor
      // does one whose successor starts no later.
      if (previous && previous->getSourceStartOffset() < start) {
        previous->setDuration(start - previous->getSourceStartOffset());
      }
      // An untitled track still ends the item before it, but previous is cleared so that the next
      // track cannot stretch that item across the gap.
      if (title.isEmpty()) {
        previous = nullptr;
        continue;
      }
      P<IPlaylistItem> item = createPlaylistItem(*fileUri, title);
      if (start > 0) item->setSourceStartOffset(start);
      item->setAlbum(track->getAlbum());
      item->setArtist(track->getPerformer());
      appendItem(*item);
      previous = item;
    }
  }
  flushItems();
  if (getAlbum().isEmpty()) setAlbum(commonAlbum(itemArray()));
  if (getAlbumArtist().isEmpty()) setAlbumArtist(commonArtist(itemArray()));
}

} // namespace playlist

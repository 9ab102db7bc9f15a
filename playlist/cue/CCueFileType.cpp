#include "playlist/cue/CCueFileType.h"

#include "playlist/cue/CCuePlaylist.h"
#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/entries/EntryPaths.h"
#include "playlist/model/PlaylistEntries.h"
#include "veko/errors/CException.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

CCueFileType::CCueFileType() : CPlaylistFileTypeBase(String::fromLatin1("CUE sheet"), {".cue"}) {}

P<IPlaylist> CCueFileType::loadPlaylist(IURI& uri) { return P<IPlaylist>(new CCuePlaylist(uri), veko::adoptRef); }

void CCueFileType::savePlaylist(IPlaylist* playlist, IURI& given) {
  P<IURI> uri = given.clone();
  if (!playlist || uri->isEmpty()) return;
  cuesheet::CCueSheet sheet;
  sheet.setAlbum(playlist->getAlbum());
  sheet.setAlbumArtist(playlist->getAlbumArtist());
  P<cuesheet::ICueSheetFile> current;
  String currentLocation;
  for (const WrittenItem& w : itemsToWrite(*playlist, EntryFilter::Local)) {
    P<IURI> itemUri = w.item->getUri();
    String location = lineLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0) continue;
    P<cuesheet::ICueSheetTrack> track = cuesheet::createCueSheetTrack();
    // A NUL would end the sheet for every reader: a blank, as the other
    // line-based lists write it.
    track->setTitle(withoutNul(titleOrFileName(*w.item)));
    double offset = w.item->getSourceStartOffset();
    track->setIndex(1, offset < 0 ? 0 : offset);
    track->setAlbum(w.item->getAlbum());
    track->setPerformer(w.item->getArtist());
    if (!current || !location.equals(currentLocation)) {
      // The entry keeps the item's own URI: the location text of a web
      // address is no path.
      current = cuesheet::createCueSheetFile(*itemUri);
      sheet.addFileObject(current.get());
      currentLocation = location;
    }
    current->addTrackObject(track.get());
  }
  // A sheet without entries writes nothing; one that the writer refuses
  // is no success.
  if (sheet.getFileCount() > 0 && !sheet.save(*uri, false)) {
    throw veko::CException(utf8Text("The list cannot be saved as a cue sheet so that it reads back: ") +
                               uri->toString(),
                           String::fromLatin1("playlist"));
  }
}

} // namespace playlist

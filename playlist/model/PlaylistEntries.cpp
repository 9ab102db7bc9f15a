/*
 * Gathers the rules that playlist readers and writers share for turning entries into text and
 * back. A writer takes its items from itemsToWrite, then asks for location, title and duration
 * item by item; a reader builds URIs with makeItemUri against the folder from playlistFolder. A
 * missing duration is -1 in both directions.
 */
#include "playlist/model/PlaylistEntries.h"

#include <cmath>

#include "playlist/entries/EntryPaths.h"
#include "veko/base/Cast.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

P<IURI> makeItemUri(const String& text, const IURI* base) { return entryTextToUri(text, base); }

String ownText(const String& text) { return text->isTerminated() ? text : text.toTerminated(); }

String itemLocationText(const IURI* uri) { return locationTextOf(uri); }

String lineLocationText(const IURI* uri) {
  String location = locationTextOf(uri);
  if (breaksLine(location)) {
    throw veko::CException(
        utf8Text("The list cannot be saved: an entry's location holds a line break or NUL: ") + singleLine(location),
        String::fromLatin1("playlist"));
  }
  return location;
}

P<IURI> playlistFolder(const IURI& playlistUri) { return listFolder(playlistUri); }

namespace {

bool passes(const IURI* uri, EntryFilter filter) {
  // None passes even a null URI, so a writer that uses it must drop entries without a location
  // itself, as the PLS writer does.
  if (filter == EntryFilter::None) return true;
  if (!uri || uri->isEmpty() || uri->isFolder()) return false;
  if (filter == EntryFilter::Local) {
    return !uri->isScheme(String::fromLatin1("wpd")) && !uri->isScheme(String::fromLatin1("wmd"));
  }
  return !uri->hasScheme() || uri->isScheme(String::fromLatin1("file"));
}

} // namespace

std::vector<WrittenItem> itemsToWrite(IPlaylist& playlist, EntryFilter filter) {
  std::vector<WrittenItem> out;
  P<veko::IArray> items = playlist.getItems();
  if (!items) return out;
  for (int32_t i = 0; i < items->getCount(); ++i) {
    IPlaylistItem* item = veko::castTo<IPlaylistItem>(items->getAt(i));
    if (!item) continue;
    P<IURI> uri = item->getUri();
    if (!passes(uri.get(), filter)) continue;
    out.push_back({item, i + 1});
  }
  return out;
}

String titleOrFileName(IPlaylistItem& item) {
  String title = item.getTitle();
  // Counted in units: a title of lone surrogates has no characters, but is
  // no missing title, and refuses the save where it is written.
  if (!title.isNull() && !unitsOf(title).empty()) return title;
  P<IURI> uri = item.getUri();
  return uri ? nameWithoutExtension(*uri) : String::emptyUTF8();
}

// NaN fails both comparisons and so counts as no duration.
bool isWritableDuration(double seconds) { return seconds > 0 && seconds <= MaxDurationSeconds; }

long long roundedDuration(double value) {
  // The range test keeps llround within long long. 2.5 gives 3, 0.4 gives 0, and 0 itself gives
  // -1.
  if (!isWritableDuration(value)) return -1;
  return std::llround(value);
}

// Has no range check of its own, so the duration must be a writable one; 2.5 gives "2500".
String millisecondsText(double seconds) { return String::fromInt64(std::llround(seconds * 1000)); }

double durationFromMilliseconds(const String& text, bool present) {
  if (!present) return -1;
  double value = veko::CDouble::parseOrDefault(text, -1);
  // "1500" gives 1.5. A negative value is not divided, so the -1 for unreadable text does not turn
  // into -0.001.
  return value >= 0 ? value / 1000 : value;
}

} // namespace playlist

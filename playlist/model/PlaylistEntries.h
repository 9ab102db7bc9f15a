#pragma once

#include <vector>

#include "playlist/model/IPlaylist.h"

namespace playlist {

// The URI of an entry written as text, or null (see entryTextToUri); the
// base is the folder of the playlist.
veko::P<veko::IURI> makeItemUri(const veko::String& text, const veko::IURI* base);

// The text with characters of its own: a piece cut from a line holds the
// whole line, and an item keeps its texts as long as the list lives.
veko::String ownText(const veko::String& text);

// The text written for an item's URI (see locationTextOf).
veko::String itemLocationText(const veko::IURI* uri);

// The location a line-based list writes for an item's URI: null or empty
// when there is none (the item is left out). A location that holds a line
// break or a NUL cannot be written so that it reads back: the save is
// refused with a CException that names it, never losing the item unsaid.
veko::String lineLocationText(const veko::IURI* uri);

// The folder of a playlist: the base of its relative entries, absolute.
veko::P<veko::IURI> playlistFolder(const veko::IURI& playlistUri);

enum class EntryFilter {
  None,
  // Leaves out folders and the device schemes "wpd" and "wmd".
  Local,
  // Leaves out folders and every scheme but "file".
  File,
};

struct WrittenItem {
  veko::P<IPlaylistItem> item;
  int32_t position; // 1-based over all items, the left-out ones included
};

// The items a writer writes, in order: items of the list that pass the
// filter and have a URI. Each writer checks the texts it writes
// (requireTextReadsBack): a field a format does not hold never refuses it.
std::vector<WrittenItem> itemsToWrite(IPlaylist& playlist, EntryFilter filter);

// The title, or the file name without extension when it is null or empty.
veko::String titleOrFileName(IPlaylistItem& item);

// Beyond this (some 30,000 years) a duration is none at all: its whole
// units would not fit the numbers written.
constexpr double MaxDurationSeconds = 1e12;
// A positive duration up to MaxDurationSeconds; the others are written as
// no duration.
bool isWritableDuration(double seconds);

// A writable duration rounded to whole units, halves away from zero; -1
// for none.
long long roundedDuration(double value);

// Whole milliseconds of a writable duration, as a decimal text.
veko::String millisecondsText(double seconds);

// A duration read from milliseconds: -1 when absent or not a number, the
// value itself when negative.
double durationFromMilliseconds(const veko::String& text, bool present);

} // namespace playlist

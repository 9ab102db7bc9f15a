#include "playlist/cuesheet/CCueSheetTrack.h"

#include "playlist/cuesheet/CueText.h"
#include "playlist/cuesheet/IndexText.h"
#include "playlist/entries/EntryPaths.h"
#include "veko/base/Cast.h"
#include "veko/streams/ITextFileWriter.h"

namespace playlist::cuesheet {

using veko::P;
using veko::String;

CCueSheetTrack::CCueSheetTrack()
    : indexes{String::emptyUTF8(), String::emptyUTF8()},
      title(String::emptyUTF8()),
      album(String::emptyUTF8()),
      performer(String::emptyUTF8()),
      genre(String::emptyUTF8()),
      date(String::emptyUTF8()),
      songwriter(String::emptyUTF8()) {}

CCueSheetTrack::CCueSheetTrack(const CCueSheetTrack& o) : CCueSheetTrack(o, true) {}

CCueSheetTrack::CCueSheetTrack(const CCueSheetTrack& o, bool withIndexes)
    : ICueSheetTrack(),
      veko::CObject(),
      indexes(withIndexes ? o.indexes : std::vector<String>(2, String::emptyUTF8())),
      pregapInPreviousFile(withIndexes && o.pregapInPreviousFile),
      title(o.title),
      album(o.album),
      performer(o.performer),
      genre(o.genre),
      date(o.date),
      songwriter(o.songwriter) {}

bool CCueSheetTrack::hasPregap() { return !indexes[0].isEmpty(); }

int32_t CCueSheetTrack::getIndexCount() { return static_cast<int32_t>(indexes.size()); }

String CCueSheetTrack::getIndexText(int32_t n) {
  if (n < 0 || n >= getIndexCount()) return String::emptyUTF8();
  return indexes[static_cast<size_t>(n)];
}

String* CCueSheetTrack::indexSlot(int32_t n) {
  if (n < 0 || n > MaxIndexNumber) return nullptr;
  while (n >= getIndexCount()) indexes.push_back(String::emptyUTF8());
  return &indexes[static_cast<size_t>(n)];
}

void CCueSheetTrack::setIndexText(int32_t n, const String& text) {
  if (String* slot = indexSlot(n)) *slot = text.isNull() ? String::emptyUTF8() : text;
}

void CCueSheetTrack::setIndexText(int32_t n, String&& text) {
  if (String* slot = indexSlot(n)) *slot = text.isNull() ? String::emptyUTF8() : std::move(text);
}

double CCueSheetTrack::getIndex(int32_t n) {
  if (n < 0 || n >= getIndexCount()) return -1;
  return indexTextToSeconds(indexes[static_cast<size_t>(n)]);
}

void CCueSheetTrack::setIndex(int32_t n, double seconds) {
  if (n < 0 || n > MaxIndexNumber) return;
  setIndexText(n, secondsToIndexText(seconds));
}

double CCueSheetTrack::getSourceStartTime() {
  return hasPregap() && !pregapInPreviousFile ? getIndex(0) : getIndex(1);
}

void CCueSheetTrack::setSourceStartTime(double seconds) { setIndex(1, seconds); }

P<ICueSheetTrack> CCueSheetTrack::clone(bool withIndexes) { return copy(withIndexes); }

P<CCueSheetTrack> CCueSheetTrack::copy(bool withIndexes) {
  // The texts shared, the count of the copy its own.
  return P<CCueSheetTrack>(new CCueSheetTrack(*this, withIndexes), veko::adoptRef);
}

bool CCueSheetTrack::writeTrack(veko::ITextFileWriter& writer, int32_t number, bool withPeople) {
  return writeTrack(writer, number, withPeople, HeaderPeople());
}

namespace {

// A track's own value, written also when it is empty under a header value:
// otherwise the track would read back with the header's.
void writePerson(veko::ITextFileWriter& writer, const char* line, const String& own, const String& header) {
  if (!own.isEmpty() || !header.isEmpty()) writer.writeLines(utf8Text(line) + quotedTextValue(own));
}

} // namespace

bool CCueSheetTrack::writeTrack(veko::ITextFileWriter& writer, int32_t number, bool withPeople,
                                const HeaderPeople& header) {
  if (!isWritable()) return false;
  // Written whole, in its own FILE: an INDEX 00 of the FILE before it has
  // no place here.
  writeTrackHead(writer, number, withPeople, header, !pregapInPreviousFile);
  writeTrackStart(writer);
  return true;
}

bool CCueSheetTrack::isWritable() const {
  // A title of lone surrogates counts by its units: it is no missing title
  // but one that refuses the save as it is written.
  if (unitsOf(title).empty() || indexes[1].isEmpty()) return false;
  // An index text is written verbatim: one with a line break would split
  // the sheet, so the track counts as invalid.
  for (const String& text : indexes) {
    if (breaksLine(text)) return false;
  }
  return true;
}

void CCueSheetTrack::writeTrackHead(veko::ITextFileWriter& writer, int32_t number, bool withPeople,
                                    const HeaderPeople& header, bool withPregap) {
  writer.writeLines(utf8Text("  TRACK ") + twoDigits(number) + " AUDIO");
  writer.writeLines(utf8Text("    TITLE ") + quotedTextValue(title));
  if (withPeople) {
    writePerson(writer, "    PERFORMER ", performer, header.performer);
    writePerson(writer, "    SONGWRITER ", songwriter, header.songwriter);
  }
  if (withPregap && !indexes[0].isEmpty()) writer.writeLines(utf8Text("    INDEX 00 ") + indexTextValue(indexes[0]));
}

void CCueSheetTrack::writeTrackStart(veko::ITextFileWriter& writer) {
  // Index texts are written as they are held.
  for (int32_t i = 1; i < getIndexCount(); ++i) {
    writer.writeLines(utf8Text("    INDEX ") + twoDigits(i) + " " + indexTextValue(indexes[static_cast<size_t>(i)]));
  }
}

P<ICueSheetTrack> createCueSheetTrack() { return P<ICueSheetTrack>(new CCueSheetTrack(), veko::adoptRef); }

P<ICueSheetTrack> createCueSheetTrack(const String& album) {
  P<ICueSheetTrack> track = createCueSheetTrack();
  track->setAlbum(album);
  return track;
}

P<ICueSheetTrack> createCueSheetTrack(const String& album, const String& performer) {
  P<ICueSheetTrack> track = createCueSheetTrack(album);
  track->setPerformer(performer);
  return track;
}

CCueSheetTrack* castToCueSheetTrack(veko::IBase* object, bool recursive) {
  return veko::castTo<CCueSheetTrack>(object, recursive);
}

} // namespace playlist::cuesheet

/*
 * Keeps the tracks and the URI of one FILE entry and turns them into cue-sheet text. For a whole
 * sheet, writeSheetHeader runs first and fills in the header people; then writeFileEntry runs once
 * per entry, in sheet order, with the same track number, people and chain. The chain lets one
 * entry begin the first track of the next, so the caller sets chain.next before each call and
 * leaves firstTrackOpened alone. Lines go to the writer as they are made, so a false result can
 * leave part of the text behind and the caller has to discard it.
 */
#include "playlist/cuesheet/CCueSheetFile.h"

#include <utility>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/cuesheet/CueText.h"
#include "playlist/entries/EntryPaths.h"
#include "veko/base/Cast.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/errors/CException.h"
#include "veko/streams/ITextFileWriter.h"

namespace playlist::cuesheet {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

// The text every track of the entry shares, or the empty text.
template <class Getter>
String commonTrackText(ICueSheetFile& file, Getter get) {
  // The first track's text is the candidate, and a single track that differs makes the result
  // empty. One track alone therefore always supplies its own text.
  P<ICueSheetTrack> first = file.getTrack(0);
  if (!first) return String::emptyUTF8();
  String value = get(*first);
  for (int32_t i = 1; i < file.getTrackCount(); ++i) {
    P<ICueSheetTrack> track = file.getTrack(i);
    if (!track || !get(*track).equals(value)) return String::emptyUTF8();
  }
  return value;
}

// The word carries its leading blank because it is appended straight after the quoted name. "aif"
// is looked for anywhere in the extension, so "aiff" and "aifc" match too; whatever is neither MP3
// nor AIFF is called WAVE.
String typeWordOf(const IURI& uri) {
  String extension = uri.getExtension();
  if (extension->endsWithIgnoreCase("mp3")) return String::fromLatin1(" MP3");
  if (!extension->findIgnoreCase("aif").isNone()) return String::fromLatin1(" AIFF");
  return String::fromLatin1(" WAVE");
}

// With no slash at all the second search gives npos, which is greater than any position, so
// "a:b.wav" counts. In "dir/a:b.wav" the slash at 3 comes before the colon at 5, so it does not.
bool startsInColonPart(const String& text) {
  std::u16string units = unitsOf(text);
  size_t colon = units.find(u':');
  return colon != std::u16string::npos && units.find_first_of(u"/\\") > colon;
}

} // namespace

// The position is not checked here: callers compare it with getTrackCount() first.
CCueSheetTrack* CCueSheetFile::trackAt(int32_t position) {
  const P<ICueSheetTrack>& entry = tracks[static_cast<size_t>(position)];
  CCueSheetTrack* track = castToCueSheetTrack(entry.get());
  if (!track) throw veko::CCastError(entry.get(), typeid(CCueSheetTrack));
  return track;
}

// An unwritable track is turned down here, before its TRACK line could be written into this entry.
// An entry without tracks takes the pregap even if the track is not marked as having it in the
// previous file.
CCueSheetTrack* CCueSheetFile::pregapHeldFor(CCueSheetFile* next) {
  if (!next || next->getTrackCount() == 0) return nullptr;
  CCueSheetTrack* first = next->trackAt(0);
  if (!first->hasPregap() || !first->isWritable()) return nullptr;
  return getTrackCount() == 0 || first->isPregapInPreviousFile() ? first : nullptr;
}

CCueSheetFile::CCueSheetFile()
    : discId(String::emptyUTF8()),
      ean(String::emptyUTF8()),
      cdTextFile(String::emptyUTF8()) {}

CCueSheetFile::CCueSheetFile(const IURI& u) : CCueSheetFile() { uri = u.clone(); }

void CCueSheetFile::addTrackObject(ICueSheetTrack* track) {
  if (track) tracks.emplace_back(track);
}

P<ICueSheetTrack> CCueSheetFile::addTrack() {
  tracks.push_back(createCueSheetTrack());
  return tracks.back();
}

void CCueSheetFile::insertTrackObjectAt(int32_t position, ICueSheetTrack* track) {
  if (position < 0 || !track) return;
  // A position equal to the count is allowed and appends; anything beyond it would be an invalid
  // iterator.
  if (position > getTrackCount()) veko::arrays::throwBadIndex("insert", position, this);
  tracks.insert(tracks.begin() + position, P<ICueSheetTrack>(track));
}

int32_t CCueSheetFile::getTrackCount() { return static_cast<int32_t>(tracks.size()); }

P<ICueSheetTrack> CCueSheetFile::getTrack(int32_t position) {
  if (position < 0 || position >= getTrackCount()) return nullptr;
  return tracks[static_cast<size_t>(position)];
}

P<ICueSheetTrack> CCueSheetFile::takeLastTrack() {
  if (tracks.empty()) return nullptr;
  P<ICueSheetTrack> last = std::move(tracks.back());
  tracks.pop_back();
  return last;
}

void CCueSheetFile::setUri(IURI* u) {
  if (!u) throw veko::CInvalidArgError(String::fromLatin1("uri"), String::fromLatin1("CCueSheetFile::setUri"), this);
  uri = u->clone();
}

bool CCueSheetFile::writeFileEntry(veko::ITextFileWriter& writer, int32_t& trackNumber, const IURI* baseFolder,
                                   bool relativePaths) {
  // With no next entry in the chain, an entry without tracks fails and the first track is written
  // whole.
  FileEntryChain alone;
  return writeFileEntry(writer, trackNumber, baseFolder, relativePaths, HeaderPeople(), alone);
}

bool CCueSheetFile::writeFileEntry(veko::ITextFileWriter& writer, int32_t& trackNumber, const IURI* baseFolder,
                                   bool relativePaths, const HeaderPeople& header, FileEntryChain& chain) {
  // Reads and clears the flag in one step, so that it speaks only for the entry directly before
  // this one; it is set again below if this entry opens a track for the next.
  const bool opened = std::exchange(chain.firstTrackOpened, false);
  CCueSheetTrack* pregapOf = pregapHeldFor(chain.next);
  if ((getTrackCount() == 0 && !pregapOf) || !uri || uri->isEmpty()) return false;
  // Works on a copy, since relativize changes the object and the entry has to keep its own URI.
  P<IURI> location = uri->clone();
  if (baseFolder && relativePaths && !location->isRelative()) location->relativize(*baseFolder);
  String text = locationTextOf(location.get());
  // A relative name whose first part holds a ":" would read back as a
  // scheme or a drive: "./" keeps it a path.
  if (location->isRelative() && startsInColonPart(text)) text = text.prependChars("./");
  String name;
  if (!quotedPathValue(text, name)) return false;
  writer.writeLines(utf8Text("FILE ") + name + typeWordOf(*uri));
  if (trackNumber < 1) trackNumber = 1;
  for (int32_t i = 0; i < getTrackCount(); ++i) {
    CCueSheetTrack* track = trackAt(i);
    // The previous entry has already written this track's TRACK line, texts and INDEX 00, so only
    // INDEX 01 onwards follows. writeTrackStart does no check of its own, hence the isWritable
    // test.
    if (i == 0 && opened) {
      if (!track->isWritable()) return false;
      track->writeTrackStart(writer);
    } else if (!track->writeTrack(writer, trackNumber, true, header)) {
      return false;
    }
    ++trackNumber;
  }
  if (pregapOf) {
    // The number is used but not advanced, because the next entry counts this track when it
    // finishes it. With one track here, that is 01 and the opened track is 02; trackNumber stays 2
    // until the next entry raises it to 3.
    pregapOf->writeTrackHead(writer, trackNumber, true, header, true);
    chain.firstTrackOpened = true;
  }
  return true;
}

bool CCueSheetFile::writeSheetHeader(veko::ITextFileWriter& writer, CCueSheet* sheet) {
  HeaderPeople ignored;
  return writeSheetHeader(writer, sheet, ignored, *this);
}

bool CCueSheetFile::writeSheetHeader(veko::ITextFileWriter& writer, CCueSheet* sheet, HeaderPeople& header,
                                     CCueSheetFile& trackSource) {
  // Checked before the first line goes out, as genre and date below are read from this track.
  // Catalog number, CD-Text file and disc id come from this entry instead, even when trackSource
  // is another one.
  P<ICueSheetTrack> first = trackSource.getTrack(0);
  if (!first) return false;
  if (!ean.isEmpty()) writer.writeLines(utf8Text("CATALOG ") + bareTextValue(ean));
  if (!cdTextFile.isEmpty()) {
    String name;
    if (!quotedPathValue(cdTextFile, name)) return false;
    writer.writeLines(utf8Text("CDTEXTFILE ") + name);
  }
  if (!discId.isEmpty()) writer.writeLines(utf8Text("REM DISCID ") + bareTextValue(discId));
  String genre = first->getGenre();
  if (!genre.isEmpty()) writer.writeLines(utf8Text("REM GENRE ") + bareTextValue(genre));
  String date = first->getDate();
  if (!date.isEmpty()) writer.writeLines(utf8Text("REM DATE ") + bareTextValue(date));

  // For each of the three texts the sheet's own value wins; only an empty one is replaced by what
  // all tracks of trackSource agree on.
  String performer = sheet ? sheet->getAlbumArtist() : String::emptyUTF8();
  if (performer.isEmpty()) performer = commonTrackText(trackSource, [](ICueSheetTrack& t) { return t.getPerformer(); });
  String title = sheet ? sheet->getAlbum() : String::emptyUTF8();
  if (title.isEmpty()) title = commonTrackText(trackSource, [](ICueSheetTrack& t) { return t.getAlbum(); });
  String writerName = sheet ? sheet->getAlbumWriter() : String::emptyUTF8();
  if (writerName.isEmpty()) writerName = commonTrackText(trackSource, [](ICueSheetTrack& t) { return t.getSongwriter(); });
  if (!performer.isEmpty()) writer.writeLines(utf8Text("PERFORMER ") + quotedTextValue(performer));
  if (!title.isEmpty()) writer.writeLines(utf8Text("TITLE ") + quotedTextValue(title));
  if (!writerName.isEmpty()) writer.writeLines(utf8Text("SONGWRITER ") + quotedTextValue(writerName));
  // Hands out the values as finally chosen, including those taken from the tracks, so that a track
  // with an empty performer can be written with an explicit empty line under a header that names
  // one.
  header = {performer, writerName};
  return true;
}

P<ICueSheetFile> createCueSheetFile(const IURI& uri) { return P<ICueSheetFile>(new CCueSheetFile(uri), veko::adoptRef); }

P<ICueSheetFile> createCueSheetFile(const String& nativePath) {
  P<IURI> uri = pathTextToUri(nativePath);
  return createCueSheetFile(*uri);
}

P<ICueSheetFile> createEmptyCueSheetFile() { return P<ICueSheetFile>(new CCueSheetFile(), veko::adoptRef); }

CCueSheetFile* castToCueSheetFile(veko::IBase* object, bool recursive) {
  return veko::castTo<CCueSheetFile>(object, recursive);
}

} // namespace playlist::cuesheet

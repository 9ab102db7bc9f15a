#include "playlist/cuesheet/CueSheetReader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListFileText.h"
#include "veko/log/ILogManager.h"
#include "veko/streams/ITextFileWriter.h"
#include "veko/text/CStringFormat.h"

namespace playlist::cuesheet {

using veko::IURI;
using veko::P;
using veko::String;
using Units = std::u16string;
using View = std::u16string_view;

namespace {

enum class Keyword {
  None,
  File,
  Track,
  Index,
  DiscId,
  Catalog,
  CdTextFile,
  Title,
  Performer,
  Songwriter,
  Date,
  Genre,
  Ignored, // COMMENT, FLAGS, ISRC
};

// The words as views: their lengths are known before the first line, not
// counted again for every word looked up.
struct KeywordEntry {
  std::u16string_view word;
  Keyword keyword;
};

constexpr KeywordEntry KeywordTable[] = {
    {u"FILE", Keyword::File},           {u"TRACK", Keyword::Track},         {u"INDEX", Keyword::Index},
    {u"DISCID", Keyword::DiscId},       {u"CATALOG", Keyword::Catalog},     {u"CDTEXTFILE", Keyword::CdTextFile},
    {u"TITLE", Keyword::Title},         {u"PERFORMER", Keyword::Performer}, {u"SONGWRITER", Keyword::Songwriter},
    {u"DATE", Keyword::Date},           {u"GENRE", Keyword::Genre},         {u"COMMENT", Keyword::Ignored},
    {u"FLAGS", Keyword::Ignored},       {u"ISRC", Keyword::Ignored},
};

// Sheets from elsewhere indent with tabs as often as with spaces.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }

View trimBlanks(View v) {
  while (!v.empty() && isBlank(v.front())) v.remove_prefix(1);
  while (!v.empty() && isBlank(v.back())) v.remove_suffix(1);
  return v;
}

View trimQuotes(View v) {
  while (!v.empty() && isQuote(v.front())) v.remove_prefix(1);
  while (!v.empty() && isQuote(v.back())) v.remove_suffix(1);
  return v;
}

size_t findBlank(View v) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (isBlank(v[i])) return i;
  }
  return View::npos;
}

// The word, upper-cased, equals the upper-case keyword.
bool isWord(View v, std::u16string_view upperWord) {
  if (v.size() != upperWord.size()) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    char16_t c = v[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != upperWord[i]) return false;
  }
  return true;
}

Keyword lookUp(View word) {
  for (const KeywordEntry& e : KeywordTable) {
    if (isWord(word, e.word)) return e.keyword;
  }
  return Keyword::None;
}

// From the first to the last double quote, when the value opens with one
// and closes it: the quotes inside a value are part of it.
bool quotedInner(View v, View& inner) {
  if (v.size() < 2 || v.front() != u'"') return false;
  size_t last = v.rfind(u'"');
  if (last == 0) return false;
  inner = v.substr(1, last - 1);
  return true;
}

Units unescape(View v) {
  Units out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == u'\\' && i + 1 < v.size()) {
      char16_t next = v[i + 1];
      if (next == u'n' || next == u'r' || next == u'\\') {
        out += next == u'n' ? u'\n' : next == u'r' ? u'\r' : u'\\';
        ++i;
        continue;
      }
    }
    out += v[i];
  }
  return out;
}

struct Analysed {
  Keyword keyword = Keyword::None;
  View raw;          // the value as written, blanks trimmed
  View value;        // the value with its quotes taken off
  bool escaped = false; // a quoted text value: "\n", "\r", "\\" stand for themselves

  // Made only for the values that are kept: most lines need none.
  String text() const { return escaped ? fromUnits(unescape(value)) : fromUnits(value); }
};

Analysed analyse(View line) {
  Analysed a;
  line = trimBlanks(line);
  size_t blank = findBlank(line);
  if (blank == View::npos) return a;
  View word = line.substr(0, blank);
  View value = trimBlanks(line.substr(blank + 1));
  if (isWord(word, u"REM")) {
    size_t inner = findBlank(value);
    if (inner == View::npos) return a;
    word = value.substr(0, inner);
    value = trimBlanks(value.substr(inner + 1));
  }
  a.keyword = lookUp(word);
  if (a.keyword == Keyword::None) return a;
  a.raw = value;
  View inner;
  if (!quotedInner(value, inner)) {
    a.value = trimQuotes(value);
  } else {
    a.value = inner;
    a.escaped = a.keyword != Keyword::CdTextFile && inner.find(u'\\') != View::npos;
  }
  return a;
}

// The decimal number, optionally signed; -1 when it is no number. Large
// values stop growing at 1000: the caller refuses all above MaxIndexNumber.
int32_t indexNumber(View v) {
  bool negative = !v.empty() && v.front() == u'-';
  if (!v.empty() && (v.front() == u'-' || v.front() == u'+')) v.remove_prefix(1);
  if (v.empty()) return -1;
  int32_t n = 0;
  for (char16_t c : v) {
    if (c < u'0' || c > u'9') return -1;
    if (n < 1000) n = n * 10 + (c - u'0');
  }
  return negative ? -n : n;
}

// An INDEX value: number, blank, time text.
struct IndexValue {
  bool spaced = false; // false: no blank, no index at all
  int32_t number = -1;
  View time;
};

IndexValue indexValue(View value) {
  IndexValue out;
  size_t blank = findBlank(value);
  if (blank == View::npos) return out;
  out.spaced = true;
  out.number = indexNumber(value.substr(0, blank));
  out.time = trimBlanks(value.substr(blank + 1));
  return out;
}

bool containsAudio(View v) {
  for (size_t i = 0; i + 5 <= v.size(); ++i) {
    if (isWord(v.substr(i, 5), u"AUDIO")) return true;
  }
  return false;
}

String fileNameFromValue(View value) {
  View inner;
  if (quotedInner(value, inner)) return fromUnits(inner);
  size_t last = View::npos;
  for (size_t i = 0; i < value.size(); ++i) {
    if (isBlank(value[i])) last = i;
  }
  if (last != View::npos) value = trimBlanks(value.substr(0, last));
  return fromUnits(trimQuotes(value));
}

// The sheet-level values that every later FILE entry and track starts with.
struct Pending {
  String discId = String::emptyUTF8();
  String ean = String::emptyUTF8();
  String cdTextFile = String::emptyUTF8();
  String album = String::emptyUTF8();
  String date = String::emptyUTF8();
  String genre = String::emptyUTF8();
  String performer = String::emptyUTF8();
  String songwriter = String::emptyUTF8();
};

class CReader {
public:
  CReader(CCueSheet& s, IURI& uri, bool split) : sheet(s), sheetUri(uri), folder(listFolder(uri)), splitIndexes(split) {
    // Decoded as the text-file reader decodes (a byte-order mark, else the
    // code page) and cut here once, as it cuts: every CR dropped, a line
    // ends at LF, a final LF starts no empty line.
    all = readListFileUnits(uri, veko::TextCodePage);
    all.erase(std::remove(all.begin(), all.end(), u'\r'), all.end());
    View rest(all);
    while (!rest.empty()) {
      size_t end = rest.find(u'\n');
      lines.push_back(rest.substr(0, end));
      if (end == View::npos) break;
      rest.remove_prefix(end + 1);
    }
  }

  void run() {
    View current = nextLine();
    for (;;) {
      Analysed a = analyse(current);
      switch (a.keyword) {
      case Keyword::File:
        current = readFileSection(a.raw, current);
        continue;
      case Keyword::DiscId: pending.discId = a.text(); break;
      case Keyword::Catalog: pending.ean = a.text(); break;
      case Keyword::CdTextFile: pending.cdTextFile = a.text(); break;
      case Keyword::Date: pending.date = a.text(); break;
      case Keyword::Genre: pending.genre = a.text(); break;
      case Keyword::Title:
        pending.album = a.text();
        sheet.setAlbum(pending.album);
        break;
      case Keyword::Performer:
        pending.performer = a.text();
        sheet.setAlbumArtist(pending.performer);
        break;
      case Keyword::Songwriter:
        pending.songwriter = a.text();
        sheet.setAlbumWriter(pending.songwriter);
        break;
      default: break;
      }
      if (!hasMoreLines()) return;
      current = nextLine();
    }
  }

private:
  bool hasMoreLines() const { return next < lines.size(); }
  View nextLine() { return hasMoreLines() ? lines[next++] : View(); }

  void warn(const char* format, View line) {
    veko::CStringFormat f(String::fromLiteral(format));
    f << fromUnits(line) << sheetUri.toString();
    veko::getLogManager()->warning(String::fromLiteral("CCueSheet"), f.toString());
  }

  // Reads up to the line that ends the section and hands it back.
  View readFileSection(View fileValue, View line) {
    P<IURI> uri = entryTextToUri(fileNameFromValue(fileValue), folder.get());
    // The section of a refused entry is read all the same, into an entry
    // that is never added.
    if (!uri) warn("Refused file entry in line: %s, file: %s", line);
    P<ICueSheetFile> entry = uri ? createCueSheetFile(*uri) : createEmptyCueSheetFile();
    entry->setDiscId(pending.discId);
    entry->setEAN(pending.ean);
    entry->setCdTextFile(pending.cdTextFile);
    P<CCueSheetTrack> model(new CCueSheetTrack(), veko::adoptRef);
    model->setAlbum(pending.album);
    model->setPerformer(pending.performer);
    model->setGenre(pending.genre);
    model->setDate(pending.date);
    model->setSongwriter(pending.songwriter);
    View ending = readTracks(*entry, *model);
    if (uri) sheet.addFileObject(entry.get());
    previousEntry = entry;
    return ending;
  }

  View readTracks(ICueSheetFile& entry, CCueSheetTrack& model) {
    View line = trimBlanks(nextLine());
    P<CCueSheetTrack> track;
    // INDEX 00 and 01 given before the first TRACK line ("gaps appended"
    // layout): they belong to the track that follows.
    String early[2];
    for (;;) {
      Analysed a = analyse(line);
      bool lineInHand = false;
      if (a.keyword == Keyword::File) return line;
      if (a.keyword == Keyword::Track) {
        if (containsAudio(a.value)) {
          track = model.copy(false);
          for (int32_t n = 0; n < 2; ++n) {
            if (early[n].isNull()) continue;
            track->setIndexText(n, std::move(early[n]));
            early[n] = String();
          }
          entry.addTrackObject(track.get());
        }
      } else if (!track && a.keyword == Keyword::Index && (track = continuedTrack(a.value))) {
        // The line is read again, now as that track's.
        entry.addTrackObject(track.get());
        continue;
      } else if (!track && a.keyword == Keyword::Index && isEarlyIndex(a.value, early)) {
        // Held for the next TRACK line.
      } else if (!track) {
        warn("Unexpected tag in line: %s, file: %s", line);
        return line;
      } else {
        switch (a.keyword) {
        case Keyword::DiscId: entry.setDiscId(a.text()); break;
        case Keyword::Catalog: entry.setEAN(a.text()); break;
        case Keyword::CdTextFile: entry.setCdTextFile(a.text()); break;
        case Keyword::Title: track->setTitle(a.text()); break;
        case Keyword::Date: track->setDate(a.text()); break;
        case Keyword::Genre: track->setGenre(a.text()); break;
        case Keyword::Performer: track->setPerformer(a.text()); break;
        case Keyword::Songwriter: track->setSongwriter(a.text()); break;
        case Keyword::Index: {
          IndexStep step = readIndex(line, a.value, entry, *track);
          if (step.ends) return View();
          if (step.hasLine) {
            line = step.line;
            lineInHand = true;
          }
          break;
        }
        default: break;
        }
      }
      if (lineInHand) continue;
      if (!hasMoreLines()) return View();
      line = nextLine();
    }
  }

  struct IndexStep {
    bool ends = false;    // the text ended: so does the section
    bool hasLine = false; // a line read ahead, to be analysed next
    View line;
  };

  // The "gaps appended" layout (one FILE per track, each track's INDEX 00
  // at the end of the previous track's file): a file that opens with
  // INDEX 01 before any TRACK line goes on with the previous file's last
  // track, whose TRACK line and pregap stood there without an INDEX 01.
  // The track moves into this file, where it starts at INDEX 01; it keeps
  // its INDEX 00, marked as a time of the previous file (the end that the
  // previous track plays, or the whole file when it was that file's only
  // track: a hidden track ripped on its own), and is written back in the
  // same layout.
  P<CCueSheetTrack> continuedTrack(View value) {
    IndexValue index = indexValue(value);
    CCueSheetFile* previous = previousEntry ? castToCueSheetFile(previousEntry.get()) : nullptr;
    if (!index.spaced || index.number != 1 || !previous) return nullptr;
    P<ICueSheetTrack> last = previous->getTrack(previous->getTrackCount() - 1);
    if (!last || !last->getIndexText(1).isEmpty()) return nullptr;
    P<CCueSheetTrack> track(castToCueSheetTrack(last.get()));
    if (!track) return nullptr;
    previous->takeLastTrack();
    track->setPregapInPreviousFile(track->hasPregap());
    return track;
  }

  // An INDEX 00 or 01 value before the first TRACK line, kept in early.
  static bool isEarlyIndex(View value, String (&early)[2]) {
    IndexValue index = indexValue(value);
    if (!index.spaced || (index.number != 0 && index.number != 1)) return false;
    early[index.number] = fromUnits(index.time);
    return true;
  }

  IndexStep readIndex(View line, View value, ICueSheetFile& entry, CCueSheetTrack& track) {
    IndexStep step;
    IndexValue index = indexValue(value);
    if (!index.spaced) {
      warn("Unexpected Index format in line: %s, file: %s", line);
      return step;
    }
    const int32_t number = index.number;
    if (number < 0 || number > MaxIndexNumber) {
      warn("Invalid track index in line: %s, file: %s", line);
      return step;
    }
    String time = fromUnits(index.time);
    if (!splitIndexes || number <= 1) {
      track.setIndexText(number, std::move(time));
      return step;
    }
    // Each further index becomes a track of its own, started there.
    P<ICueSheetTrack> part = track.clone(false);
    part->setIndexText(1, time);
    entry.addTrackObject(part.get());
    if (!hasMoreLines()) {
      step.ends = true;
      return step;
    }
    View ahead = nextLine();
    View trimmed = trimBlanks(ahead);
    if (trimmed.size() >= 4 && isWord(trimmed.substr(0, 3), u"REM") && trimmed[3] == u' ') {
      part->setTitle(utf8Text("") + part->getTitle() + " - " + fromUnits(trimmed.substr(4)));
      return step;
    }
    step.hasLine = true;
    step.line = ahead;
    return step;
  }

  CCueSheet& sheet;
  IURI& sheetUri;
  P<IURI> folder;
  Units all;
  std::vector<View> lines;
  size_t next = 0;
  bool splitIndexes;
  Pending pending;
  // The entry of the FILE section read last, added to the sheet or not.
  P<ICueSheetFile> previousEntry;
};

} // namespace

void readCueSheet(CCueSheet& sheet, IURI& uri, bool splitIndexes) {
  CReader reader(sheet, uri, splitIndexes);
  reader.run();
}

} // namespace playlist::cuesheet

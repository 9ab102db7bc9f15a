#include "playlist/cuesheet/CueSheetReader.h"

#include <string>
#include <string_view>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/entries/EntryPaths.h"
#include "veko/log/ILogManager.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/IInStream.h"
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

struct KeywordEntry {
  const char16_t* word;
  Keyword keyword;
};

const KeywordEntry KeywordTable[] = {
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

Units upper(View v) {
  Units out(v);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

Keyword lookUp(View word) {
  Units up = upper(word);
  for (const KeywordEntry& e : KeywordTable) {
    if (up == e.word) return e.keyword;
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
  View raw;     // the value as written, blanks trimmed
  String value; // the value with its quotes taken off
};

Analysed analyse(View line) {
  Analysed a;
  line = trimBlanks(line);
  size_t blank = findBlank(line);
  if (blank == View::npos) return a;
  View word = line.substr(0, blank);
  View value = trimBlanks(line.substr(blank + 1));
  if (upper(word) == u"REM") {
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
    a.value = fromUnits(trimQuotes(value));
  } else if (a.keyword == Keyword::CdTextFile) {
    a.value = fromUnits(inner);
  } else {
    a.value = fromUnits(unescape(inner));
  }
  return a;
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
  CReader(CCueSheet& s, IURI& uri, bool split)
      : sheet(s), sheetUri(uri), folder(uri.getParent()), text(uri, veko::TextCodePage), splitIndexes(split) {}

  void run() {
    Units current = nextLine();
    for (;;) {
      Analysed a = analyse(current);
      switch (a.keyword) {
      case Keyword::File:
        current = readFileSection(a.raw);
        continue;
      case Keyword::DiscId: pending.discId = a.value; break;
      case Keyword::Catalog: pending.ean = a.value; break;
      case Keyword::CdTextFile: pending.cdTextFile = a.value; break;
      case Keyword::Date: pending.date = a.value; break;
      case Keyword::Genre: pending.genre = a.value; break;
      case Keyword::Title:
        sheet.setAlbum(a.value);
        pending.album = a.value;
        break;
      case Keyword::Performer:
        sheet.setAlbumArtist(a.value);
        pending.performer = a.value;
        break;
      case Keyword::Songwriter:
        sheet.setAlbumWriter(a.value);
        pending.songwriter = a.value;
        break;
      default: break;
      }
      if (!text.hasMoreLines()) return;
      current = nextLine();
    }
  }

private:
  Units nextLine() { return text.hasMoreLines() ? unitsOf(text.readLine()) : Units(); }

  void warn(const char* format, View line) {
    veko::CStringFormat f(String::fromLiteral(format));
    f << fromUnits(line) << sheetUri.toString();
    veko::getLogManager()->warning(String::fromLiteral("CCueSheet"), f.toString());
  }

  // Reads up to the line that ends the section and hands it back.
  Units readFileSection(View fileValue) {
    P<IURI> uri = resolveAgainst(pathTextToUri(fileNameFromValue(fileValue)), folder.get());
    P<ICueSheetFile> entry = createCueSheetFile(*uri);
    entry->setDiscId(pending.discId);
    entry->setEAN(pending.ean);
    entry->setCdTextFile(pending.cdTextFile);
    P<ICueSheetTrack> model = createCueSheetTrack(pending.album, pending.performer);
    model->setGenre(pending.genre);
    model->setDate(pending.date);
    model->setSongwriter(pending.songwriter);
    Units ending = readTracks(*entry, *model);
    sheet.addFileObject(entry.get());
    return ending;
  }

  Units readTracks(ICueSheetFile& entry, ICueSheetTrack& model) {
    Units line(trimBlanks(nextLine()));
    P<ICueSheetTrack> track;
    for (;;) {
      Analysed a = analyse(line);
      bool lineInHand = false;
      if (a.keyword == Keyword::File) return line;
      if (a.keyword == Keyword::Track) {
        if (!a.value->findIgnoreCase("AUDIO").isNone()) {
          track = model.clone(false);
          entry.addTrackObject(track.get());
        }
      } else if (!track) {
        warn("Unexpected tag in line: %s, file: %s", line);
        return line;
      } else {
        switch (a.keyword) {
        case Keyword::DiscId: entry.setDiscId(a.value); break;
        case Keyword::Catalog: entry.setEAN(a.value); break;
        case Keyword::CdTextFile: entry.setCdTextFile(a.value); break;
        case Keyword::Title: track->setTitle(a.value); break;
        case Keyword::Date: track->setDate(a.value); break;
        case Keyword::Genre: track->setGenre(a.value); break;
        case Keyword::Performer: track->setPerformer(a.value); break;
        case Keyword::Songwriter: track->setSongwriter(a.value); break;
        case Keyword::Index: {
          IndexStep step = readIndex(line, a.value, entry, *track);
          if (step.ends) return Units();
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
      if (!text.hasMoreLines()) return Units();
      line = nextLine();
    }
  }

  struct IndexStep {
    bool ends = false;    // the text ended: so does the section
    bool hasLine = false; // a line read ahead, to be analysed next
    Units line;
  };

  IndexStep readIndex(View line, const String& value, ICueSheetFile& entry, ICueSheetTrack& track) {
    IndexStep step;
    Units units = unitsOf(value);
    size_t blank = findBlank(units);
    if (blank == Units::npos) {
      warn("Unexpected Index format in line: %s, file: %s", line);
      return step;
    }
    int32_t number = String::toIntOr(fromUnits(View(units).substr(0, blank)), -1);
    if (number < 0 || number > 99) {
      warn("Invalid track index in line: %s, file: %s", line);
      return step;
    }
    String time = fromUnits(trimBlanks(View(units).substr(blank + 1)));
    if (!splitIndexes || number <= 1) {
      track.setIndexText(number, time);
      return step;
    }
    // Each further index becomes a track of its own, started there.
    P<ICueSheetTrack> part = track.clone(false);
    part->setIndexText(1, time);
    entry.addTrackObject(part.get());
    if (!text.hasMoreLines()) {
      step.ends = true;
      return step;
    }
    Units next = nextLine();
    View trimmed = trimBlanks(next);
    if (trimmed.size() >= 4 && upper(trimmed.substr(0, 4)) == u"REM ") {
      part->setTitle(part->getTitle() + " - " + fromUnits(trimmed.substr(4)));
      return step;
    }
    step.hasLine = true;
    step.line = next;
    return step;
  }

  CCueSheet& sheet;
  IURI& sheetUri;
  P<IURI> folder;
  veko::CTextFileReader text;
  bool splitIndexes;
  Pending pending;
};

} // namespace

void readCueSheet(CCueSheet& sheet, IURI& uri, bool splitIndexes) {
  CReader reader(sheet, uri, splitIndexes);
  reader.run();
}

} // namespace playlist::cuesheet

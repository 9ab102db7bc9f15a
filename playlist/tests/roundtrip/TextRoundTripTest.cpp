/*
 * Saves playlists and cue sheets with difficult texts, durations and locations, loads them again
 * and compares. Most tests follow one path: fill a list from the factory, save it under an
 * extension that picks the format, load that file into a new object and check the items. Where a
 * format cannot hold a text, the tests expect a refusal instead, and check that the error names
 * the text or that the file on disk is untouched. The cue sheet tests also use CCueSheet directly,
 * whose save reports a refusal by its return value or by an exception, depending on its second
 * argument.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/CPlaylistItem.h"
#include "support/ListTestSupport.h"
#include "veko/errors/CException.h"

using namespace playlist;
using namespace playlist::test;
using veko::P;
using veko::String;

namespace {

// Texts beyond Latin-1: typographic quotes and dashes, Polish, Greek,
// Cyrillic, Japanese, a character outside the basic plane.
const std::vector<std::string> WideTexts = {
    "\xE2\x80\x9E" "Zitat\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC",
    "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84",
    "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
    "\xE6\x97\xA5\xE6\x9C\xAC \xC5\x84",
    "\xF0\x9F\x8E\xB5 note",
};

// What Windows-1252, the code page of plain M3U files, holds beyond
// Latin-1.
const std::vector<std::string> CodePageTexts = {
    "\xE2\x80\x9E" "Zitat\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC",
    "\xC5\x92uvre \xE2\x80\xA6 \xC5\xA0" "ar\xC5\xBE",
};

// One format with the texts it can hold. The pointer refers to one of the vectors above, which
// live as long as the program.
struct ListCase {
  const char* extension;
  bool keepsAlbumAndArtist;
  const std::vector<std::string>* texts;
};

// ".m3u" gets just the code page texts, since Windows-1252 has no Greek, Cyrillic or Japanese.
// ".m3u8" runs with both sets.
const ListCase ListCases[] = {
    {".m3u8", false, &WideTexts}, {".m3u", false, &CodePageTexts}, {".m3u8", false, &CodePageTexts}, {".pls", false, &WideTexts},
    {".wpl", false, &WideTexts},  {".xspf", false, &WideTexts},    {".xml", true, &WideTexts},
    {".txt", true, &WideTexts},   {".cue", true, &WideTexts},
};

class TextRoundTrip : public TempFolder {};

} // namespace

// The text is used as title, artist and file name, so the escaping of locations is tested together
// with the encoding of texts.
TEST_F(TextRoundTrip, EveryListWriterKeepsTextsBeyondLatin1) {
  for (const ListCase& c : ListCases) {
    SCOPED_TRACE(c.extension);
    P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
    std::vector<std::string> uris;
    for (size_t i = 0; i < c.texts->size(); ++i) {
      const std::string& text = (*c.texts)[i];
      // The number in front keeps the names distinct and ties each location to its position in the
      // list.
      P<veko::IURI> location = uri(std::to_string(i) + " " + text + ".mp3");
      uris.push_back(show(location));
      P<IPlaylistItem> item = createPlaylistItem(*location, u8(text), 60);
      // One album for all: a cue sheet holds the album once.
      item->setAlbum(u8(c.texts->front()));
      item->setArtist(u8(text));
      list->addItem(item.get());
    }
    std::string name = std::string("list") + c.extension;
    ASSERT_TRUE(getPlaylistFactory()->savePlaylist(list.get(), *uri(name)));
    P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(name));
    ASSERT_TRUE(back);
    // Must hold before the loop, which asks the loaded list for as many items as were saved.
    ASSERT_EQ(countOf(*back), static_cast<int32_t>(c.texts->size()));
    for (size_t i = 0; i < c.texts->size(); ++i) {
      const std::string& text = (*c.texts)[i];
      P<IPlaylistItem> item = itemAt(*back, static_cast<int32_t>(i));
      EXPECT_EQ(show(item->getUri()), uris[i]);
      EXPECT_EQ(show(item->getTitle()), text);
      // The other formats are not asked for album or artist, as they do not bring them back.
      if (c.keepsAlbumAndArtist) {
        EXPECT_EQ(show(item->getAlbum()), c.texts->front());
        EXPECT_EQ(show(item->getArtist()), text);
      }
    }
  }
}

// Fills the fields of the sheet, its file and its track with the same text, then reads them
// through a second CCueSheet, so the values compared come from the file and not from memory.
TEST_F(TextRoundTrip, CueSheetWriterKeepsTextsBeyondLatin1) {
  using namespace playlist::cuesheet;
  for (const std::string& text : WideTexts) {
    SCOPED_TRACE(text);
    CCueSheet sheet;
    sheet.setAlbum(u8(text));
    sheet.setAlbumArtist(u8(text));
    sheet.setAlbumWriter(u8(text));
    P<ICueSheetFile> file = sheet.addFile(*uri(text + ".wav"));
    ASSERT_TRUE(file);
    file->setDiscId(u8(text));
    file->setEAN(u8(text));
    file->setCdTextFile(u8(text + ".cdt"));
    P<ICueSheetTrack> track = file->addTrack();
    track->setTitle(u8(text));
    track->setPerformer(u8(text));
    track->setSongwriter(u8(text));
    track->setGenre(u8(text));
    track->setDate(u8(text));
    // The index is plain ASCII here, as it is a time and not a free text.
    track->setIndexText(1, u8("00:00:00"));
    ASSERT_TRUE(sheet.save(*uri("s.cue"), true));

    CCueSheet back(*uri("s.cue"), false);
    EXPECT_EQ(show(back.getAlbum()), text);
    EXPECT_EQ(show(back.getAlbumArtist()), text);
    EXPECT_EQ(show(back.getAlbumWriter()), text);
    ASSERT_EQ(back.getFileCount(), 1);
    P<ICueSheetFile> readFile = back.getFile(0);
    EXPECT_EQ(show(readFile->getUri()), show(uri(text + ".wav")));
    EXPECT_EQ(show(readFile->getDiscId()), text);
    EXPECT_EQ(show(readFile->getEAN()), text);
    EXPECT_EQ(show(readFile->getCdTextFile()), text + ".cdt");
    ASSERT_EQ(readFile->getTrackCount(), 1);
    P<ICueSheetTrack> readTrack = readFile->getTrack(0);
    EXPECT_EQ(show(readTrack->getTitle()), text);
    EXPECT_EQ(show(readTrack->getPerformer()), text);
    EXPECT_EQ(show(readTrack->getSongwriter()), text);
    EXPECT_EQ(show(readTrack->getGenre()), text);
    EXPECT_EQ(show(readTrack->getDate()), text);
  }
}


TEST_F(TextRoundTrip, NulCharactersNeverCutAList) {
  // The length is given because a std::string made from "\0" alone would stop at the NUL and be
  // empty.
  const std::string nul("\0", 1);
  // Builds a new list per call, with the NUL first in a title and then in a location, and a plain
  // item at the end that shows whether the list was cut.
  auto listWithNuls = [&] {
    P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
    list->addItem(createPlaylistItem(*uri("a.mp3"), u8("one" + nul + "two"), 1).get());
    list->addItem(createPlaylistItem(*uri("b" + nul + "c.mp3"), u8("left out"), 1).get());
    list->addItem(createPlaylistItem(*uri("d.mp3"), u8("last"), 1).get());
    return list;
  };
  for (const char* extension : {".wpl", ".xspf", ".xml"}) {
    SCOPED_TRACE(extension);
    P<IPlaylist> list = listWithNuls();
    std::string name = std::string("n") + extension;
    ASSERT_TRUE(getPlaylistFactory()->savePlaylist(list.get(), *uri(name)));
    P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(name));
    // The item with the NUL in its location may be missing, so two or three items are both fine.
    // The last one is therefore found by the count, not by a fixed index.
    ASSERT_GE(countOf(*back), 2);
    EXPECT_EQ(show(itemAt(*back, 0)->getUri()), fileUri("a.mp3"));
    EXPECT_EQ(show(itemAt(*back, countOf(*back) - 1)->getUri()), fileUri("d.mp3"));
    EXPECT_EQ(show(itemAt(*back, countOf(*back) - 1)->getTitle()), "last");
    for (int32_t i = 0; i < countOf(*back); ++i) {
      // The title "one", NUL, "two" may come back changed, but without the NUL.
      EXPECT_EQ(show(itemAt(*back, i)->getTitle()).find('\0'), std::string::npos);
    }
  }
  // A line-based list cannot hold a location with a NUL: the save says so,
  // naming it, and the file stays as it was; the item is never lost unsaid.
  for (const char* extension : {".m3u8", ".m3u", ".pls", ".txt"}) {
    SCOPED_TRACE(extension);
    std::string name = std::string("n") + extension;
    // The old content makes a refused save visible: an emptied or half-written file would no
    // longer read "old".
    writeFile(path(name), "old");
    try {
      getPlaylistFactory()->savePlaylist(listWithNuls().get(), *uri(name));
      ADD_FAILURE() << "saved";
    } catch (const veko::CException& e) {
      // The message shows the NUL as a blank, so the location "b", NUL, "c.mp3" appears as "b
      // c.mp3".
      EXPECT_NE(e.getMessage().toStdString().find("b c.mp3"), std::string::npos) << e.getMessage().toStdString();
    }
    EXPECT_EQ(readFile(path(name)), "old");
  }
}

// A NUL in the file name or in the title is enough to refuse the sheet. With false as its second
// argument, save answers false instead of throwing.
TEST_F(TextRoundTrip, ACueSheetWithANulIsNotWritten) {
  using namespace playlist::cuesheet;
  const std::string nul("\0", 1);
  struct Case {
    std::string file;
    std::string title;
  };
  const Case cases[] = {{"a" + nul + "b.wav", "t"}, {"a.wav", "one" + nul + "two"}};
  for (const Case& c : cases) {
    writeFile(path("s.cue"), "old");
    CCueSheet sheet;
    P<ICueSheetTrack> track = sheet.addFile(*uri(c.file))->addTrack();
    track->setTitle(u8(c.title));
    track->setIndexText(1, u8("00:00:00"));
    EXPECT_FALSE(sheet.save(*uri("s.cue"), false));
    EXPECT_EQ(readFile(path("s.cue")), "old");
  }
}

// 5e30 and 1e300 lie far above the largest 64-bit integer, about 9.2e18, and must come back as -1,
// the value of an item without a duration. The item with 61 seconds follows them to show that they
// do not spoil what comes after.
TEST_F(TextRoundTrip, DurationsBeyondAnyNumberReadBackAsNone) {
  for (const char* extension : {".m3u8", ".pls", ".txt", ".wpl", ".xspf", ".xml"}) {
    SCOPED_TRACE(extension);
    P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
    for (double duration : {5e30, 1e300, 61.0}) list->addItem(createPlaylistItem(*uri("a.mp3"), u8("t"), duration).get());
    std::string name = std::string("d") + extension;
    ASSERT_TRUE(getPlaylistFactory()->savePlaylist(list.get(), *uri(name)));
    P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(name));
    ASSERT_EQ(countOf(*back), 3);
    EXPECT_EQ(itemAt(*back, 0)->getDuration(), -1);
    EXPECT_EQ(itemAt(*back, 1)->getDuration(), -1);
    EXPECT_EQ(itemAt(*back, 2)->getDuration(), 61);
  }
}

// A save writes what reads back, or refuses with an error that names the
// text: characters TinyXML drops as it reads (U+FEFF, U+FFFE, U+FFFF) and
// lone surrogates never give a list that loses its items.
TEST_F(TextRoundTrip, ASaveWritesWhatReadsBackOrRefusesNamingTheText) {
  const std::u16string odd[] = {u"a\uFEFFb", u"a\uFFFEb", u"a\uFFFFb", std::u16string(u"a") + char16_t(0xD800) + u"b",
                                std::u16string(u"a") + char16_t(0xDC00) + u"b", u"a\U0001F600b"};
  for (const char* extension : {".wpl", ".xspf", ".xml", ".m3u8", ".pls", ".txt", ".cue"}) {
    for (const std::u16string& title : odd) {
      // Prints the odd code unit as a decimal number, 65279 for U+FEFF, since the text itself may
      // not be printable.
      SCOPED_TRACE(std::string(extension) + " " + std::to_string(title[1]));
      veko::String text(title.data(), static_cast<int32_t>(title.size()));
      P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
      list->addItem(createPlaylistItem(*uri("a.mp3"), text, 1).get());
      // The album of the list carries the text too, so formats that write it are tested in both
      // places.
      list->setAlbum(text);
      std::string name = std::string("o") + extension;
      bool saved = false;
      try {
        saved = getPlaylistFactory()->savePlaylist(list.get(), *uri(name));
      } catch (const veko::CException& e) {
        // The character that cannot be written appears as "?" in the message.
        EXPECT_NE(e.getMessage().toStdString().find("a?b"), std::string::npos) << e.getMessage().toStdString();
        // A refusal is a full answer for this text, so there is nothing to load; the lines below
        // run just for saves that went through.
        continue;
      }
      ASSERT_TRUE(saved);
      P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(name));
      ASSERT_TRUE(back);
      ASSERT_EQ(countOf(*back), 1);
      // The title is not compared: what counts is that the item and its location survive.
      EXPECT_EQ(show(itemAt(*back, 0)->getUri()), fileUri("a.mp3"));
    }
  }
}

namespace {

// 0xD800 is a high surrogate and needs a low one, 0xDC00 to 0xDFFF, behind it. The "y" that
// follows is none, so the text is not valid UTF-16. Error messages show it as "x?y".
std::u16string withLoneSurrogate() { return std::u16string(u"x") + char16_t(0xD800) + u"y"; }
veko::String textOf16(const std::u16string& units) { return veko::String(units.data(), static_cast<int32_t>(units.size())); }

} // namespace

// Titles, creators and albums of white space alone or with leading,
// trailing and doubled blanks read back as they were saved in the XML
// lists (TinyXML condenses white space as it reads); WPL keeps them in
// attributes.
TEST_F(TextRoundTrip, XmlListsKeepTheWhiteSpaceOfTheirTexts) {
  // Besides blanks, "]]> " holds the end mark of a CDATA section, and "a &#x20; b" is literal text
  // that looks like a character reference: unless its "&" is escaped on saving, it would read back
  // as blanks.
  const std::vector<std::string> texts = {" ", "\n", " A ", "a  b", "\tx\ty", "  ", " \r\n ", "]]> ", "a &#x20; b"};
  for (const char* extension : {".xspf", ".xml", ".wpl"}) {
    SCOPED_TRACE(extension);
    const bool keepsAlbumAndArtist = std::string(extension) != ".wpl";
    P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
    for (size_t i = 0; i < texts.size(); ++i) {
      P<IPlaylistItem> item = createPlaylistItem(*uri(std::to_string(i) + ".mp3"), u8(texts[i]), 60);
      // Album and artist are taken one and two places further on, wrapping at the end: item 0 has
      // title " ", album "\n" and artist " A ". As the texts all differ, a mixed-up field would
      // show.
      item->setAlbum(u8(texts[(i + 1) % texts.size()]));
      item->setArtist(u8(texts[(i + 2) % texts.size()]));
      list->addItem(item.get());
    }
    std::string name = std::string("spaces") + extension;
    ASSERT_TRUE(getPlaylistFactory()->savePlaylist(list.get(), *uri(name)));
    P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(name));
    ASSERT_TRUE(back);
    ASSERT_EQ(countOf(*back), static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
      P<IPlaylistItem> item = itemAt(*back, static_cast<int32_t>(i));
      EXPECT_EQ(show(item->getTitle()), texts[i]) << i;
      if (keepsAlbumAndArtist) {
        EXPECT_EQ(show(item->getAlbum()), texts[(i + 1) % texts.size()]) << i;
        EXPECT_EQ(show(item->getArtist()), texts[(i + 2) % texts.size()]) << i;
      }
    }
  }
}

// A format checks the texts it writes: a lone surrogate in an artist or
// album refuses no save of a format that holds neither, and refuses the
// save, naming the text, of one that writes them.
TEST_F(TextRoundTrip, ALoneSurrogateRefusesOnlyTheFormatsThatWriteIt) {
  // The flag says whether the format writes artist and album, and so whether the save has to fail.
  const struct {
    const char* extension;
    bool writesArtistAndAlbum;
  } cases[] = {{".m3u", false}, {".m3u8", false}, {".pls", false}, {".wpl", false}, {".xspf", true},
               {".xml", true},  {".txt", true},   {".cue", true}};
  for (const auto& c : cases) {
    for (bool inArtist : {true, false}) {
      SCOPED_TRACE(std::string(c.extension) + (inArtist ? " artist" : " album"));
      P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
      // The title is valid, so that a refusal can come from nothing but the one field set below.
      P<IPlaylistItem> item = createPlaylistItem(*uri("a.mp3"), u8("Title"), 60);
      if (inArtist) item->setArtist(textOf16(withLoneSurrogate()));
      else item->setAlbum(textOf16(withLoneSurrogate()));
      list->addItem(item.get());
      std::string name = std::string("s") + c.extension;
      std::string error;
      try {
        ASSERT_TRUE(getPlaylistFactory()->savePlaylist(list.get(), *uri(name)));
      } catch (const veko::CException& e) {
        error = e.getMessage().toStdString();
      }
      if (c.writesArtistAndAlbum) {
        EXPECT_NE(error.find("x?y"), std::string::npos) << error;
        // The refusal must come before the file is created. Both runs of a format share a name,
        // and neither may leave a file behind.
        EXPECT_FALSE(exists(path(name)));
      } else {
        // The save went through, and the list must still be whole although the artist or album
        // could not have been written.
        EXPECT_EQ(error, "");
        P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(name));
        ASSERT_TRUE(back);
        ASSERT_EQ(countOf(*back), 1);
        EXPECT_EQ(show(itemAt(*back, 0)->getTitle()), "Title");
      }
    }
  }
}

// The cue sheet writer refuses a text it cannot write, naming it, in every
// field it writes; nothing is written.
TEST_F(TextRoundTrip, TheCueSheetWriterRefusesALoneSurrogateInEveryField) {
  using namespace playlist::cuesheet;
  const veko::String odd = textOf16(withLoneSurrogate());
  // Each entry puts the odd text into one field and ignores the arguments it does not need. The
  // lambdas refer to odd, which therefore has to outlive the table.
  const std::vector<std::pair<const char*, std::function<void(CCueSheet&, ICueSheetFile&, ICueSheetTrack&)>>> fields = {
      {"album", [&](CCueSheet& s, ICueSheetFile&, ICueSheetTrack&) { s.setAlbum(odd); }},
      {"album artist", [&](CCueSheet& s, ICueSheetFile&, ICueSheetTrack&) { s.setAlbumArtist(odd); }},
      {"disc id", [&](CCueSheet&, ICueSheetFile& f, ICueSheetTrack&) { f.setDiscId(odd); }},
      {"title", [&](CCueSheet&, ICueSheetFile&, ICueSheetTrack& t) { t.setTitle(odd); }},
      {"performer", [&](CCueSheet&, ICueSheetFile&, ICueSheetTrack& t) { t.setPerformer(odd); }},
      {"genre", [&](CCueSheet&, ICueSheetFile&, ICueSheetTrack& t) { t.setGenre(odd); }},
      {"index", [&](CCueSheet&, ICueSheetFile&, ICueSheetTrack& t) { t.setIndexText(1, odd); }},
  };
  for (const auto& [name, set] : fields) {
    SCOPED_TRACE(name);
    CCueSheet sheet;
    P<ICueSheetFile> file = sheet.addFile(*uri("a.wav"));
    P<ICueSheetTrack> track = file->addTrack();
    // A valid title and index come first, so the sheet could be saved as it is; the setter then
    // spoils a single field, overwriting these two where they are its target.
    track->setTitle(u8("t"));
    track->setIndexText(1, u8("00:00:00"));
    set(sheet, *file, *track);
    std::string error;
    try {
      // With true as its second argument, save reports the refusal by an exception. If it returned
      // quietly, error would stay empty and the check below would fail.
      sheet.save(*uri("s.cue"), true);
    } catch (const veko::CException& e) {
      error = e.getMessage().toStdString();
    }
    EXPECT_NE(error.find("x?y"), std::string::npos) << error;
    EXPECT_FALSE(exists(path("s.cue")));
  }
}

// Every form of a local entry reads, saves and reads back the same in
// every format, and saves the same bytes again; a bare server ("////p",
// "file:////p") is no entry, as "\\p" is none.
TEST_F(TextRoundTrip, EveryEntryFormReadsBackAsItWasSaved) {
  const struct {
    const char* text;
    const char* uri; // what the list holds, "" for no entry
  } forms[] = {
      {"////p", ""},
      {"file:////p", ""},
      {"\\\\p", ""},
      {"file://///h/five.mp3", "file:///h/five.mp3"},
      {"///h/three.mp3", "file:///h/three.mp3"},
      {"file:////h/s/four.mp3", "file://h/s/four.mp3"},
      {"\\\\h\\s\\unc.mp3", "file://h/s/unc.mp3"},
      {"//h/s/two.mp3", "file://h/s/two.mp3"},
      {"file://localhost///l/x.mp3", "file:///l/x.mp3"},
      {"file:/+//p.mp3", "file:///+//p.mp3"},
  };
  // Writes by hand the smallest list of each format around one entry, so that reading is tested
  // apart from the writers. An extension not named here gets a cue sheet.
  auto listText = [](const std::string& extension, const std::string& entry) -> std::string {
    if (extension == ".m3u8") return "#EXTM3U\n#EXTINF:1,t\n" + entry + "\n";
    if (extension == ".pls") return "[playlist]\nFile1=" + entry + "\nTitle1=t\n";
    if (extension == ".wpl") return "<smil><body><seq><media src=\"" + entry + "\"/></seq></body></smil>";
    if (extension == ".xspf")
      return "<playlist><trackList><track><location>" + entry + "</location><title>t</title></track></trackList></playlist>";
    // The 26 tabs leave the columns between empty and put the location into column 27.
    if (extension == ".txt") return "Name\n" + std::string("t") + std::string(26, '\t') + entry + "\n";
    return "FILE \"" + entry + "\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"t\"\n    INDEX 01 00:00:00\n";
  };
  for (const char* extension : {".m3u8", ".pls", ".wpl", ".xspf", ".txt", ".cue"}) {
    for (const auto& form : forms) {
      // An XSPF location is a URI: a path is no form of it.
      if (std::string(extension) == ".xspf" && !std::strstr(form.text, "file:")) continue;
      SCOPED_TRACE(std::string(extension) + " " + form.text);
      std::string name = std::string("in") + extension;
      writeFile(path(name), listText(extension, form.text));
      P<IPlaylist> first = getPlaylistFactory()->loadPlaylist(*uri(name));
      ASSERT_TRUE(first);
      // The list itself loads, but without items, so there is nothing to save in the other
      // formats.
      if (!*form.uri) {
        EXPECT_EQ(countOf(*first), 0);
        continue;
      }
      ASSERT_EQ(countOf(*first), 1);
      EXPECT_EQ(show(itemAt(*first, 0)->getUri()), form.uri);
      // Each entry is also carried from the format it was read in to the others, ".xml" included,
      // which is not among the sources.
      for (const char* to : {".m3u8", ".pls", ".wpl", ".xspf", ".xml", ".txt", ".cue"}) {
        SCOPED_TRACE(std::string("saved as ") + to);
        std::string out = std::string("out") + to;
        ASSERT_TRUE(getPlaylistFactory()->savePlaylist(first.get(), *uri(out)));
        // Has to be read before the second save, which goes to the same file. Equal bytes then
        // show that loading and saving again changes nothing, so a list does not drift with
        // repeated saves.
        const std::string bytes = readFile(path(out));
        P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri(out));
        ASSERT_TRUE(back);
        ASSERT_EQ(countOf(*back), 1);
        EXPECT_EQ(show(itemAt(*back, 0)->getUri()), form.uri);
        ASSERT_TRUE(getPlaylistFactory()->savePlaylist(back.get(), *uri(out)));
        EXPECT_EQ(readFile(path(out)), bytes);
      }
    }
  }
}

// A list made by a host that names a bare server is refused by name, never
// saved as a text that reads back as nothing.
TEST_F(TextRoundTrip, ASaveRefusesAnEntryThatNamesAServer) {
  for (const char* extension : {".m3u8", ".pls", ".wpl", ".xspf", ".xml", ".txt", ".cue"}) {
    SCOPED_TRACE(extension);
    P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
    // The item goes straight into the item array, past addItem and its checks, so it is the save
    // that has to refuse it.
    list->getItems()->add(createPlaylistItem(*veko::CURI::create(u8("file:////p")), u8("t"), 1).get());
    std::string name = std::string("server") + extension;
    std::string error;
    try {
      getPlaylistFactory()->savePlaylist(list.get(), *uri(name));
    } catch (const veko::CException& e) {
      error = e.getMessage().toStdString();
    }
    // The location is named in the form of the URI given, and the check that follows makes sure
    // that no file was begun.
    EXPECT_NE(error.find("file:////p"), std::string::npos) << error;
    EXPECT_FALSE(exists(path(name)));
  }
}

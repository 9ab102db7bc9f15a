#include <gtest/gtest.h>

#include <vector>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "support/ListTestSupport.h"
#include "veko/log/ILogManager.h"

using namespace playlist::cuesheet;
using namespace playlist::test;
using veko::P;
using veko::String;

namespace {

// Records the warnings of the reader.
class CWarnings : public veko::CObject, public virtual veko::ILog {
public:
  void setFormat(const String&, const String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override { return veko::LogDebug; }
  void log(veko::LogLevel level, const String& component, const String& text, int64_t) override {
    if (level == veko::LogWarning) lines.push_back(component.toStdString() + ": " + text.toStdString());
  }
  std::vector<std::string> lines;
};

class CueText : public TempFolder {
protected:
  void SetUp() override {
    TempFolder::SetUp();
    warnings = veko::makeP<CWarnings>();
    veko::getLogManager()->addLog(String(), warnings);
  }
  void TearDown() override {
    veko::getLogManager()->removeLog(String(), warnings.get());
    TempFolder::TearDown();
  }

  P<CCueSheet> load(const std::string& content, bool split = false, const std::string& name = "s.cue") {
    writeFile(path(name), content);
    return veko::makeP<CCueSheet>(*uri(name), split);
  }

  std::string saved(CCueSheet& sheet, bool relative = false) {
    EXPECT_TRUE(sheet.save(*uri("out.cue"), relative));
    return readFile(path("out.cue"));
  }

  // The sheet passes the check, saves as the text, and loads back passing
  // the check again, all without a warning.
  template <class Check>
  void expectRoundTrip(CCueSheet& sheet, const std::string& text, Check check) {
    check(sheet);
    EXPECT_EQ(saved(sheet, true), text);
    P<CCueSheet> again = veko::makeP<CCueSheet>(*uri("out.cue"), false);
    check(*again);
    EXPECT_TRUE(warnings->lines.empty());
  }

  P<CWarnings> warnings;
};

P<ICueSheetTrack> track(const char* title, const char* index1) {
  P<ICueSheetTrack> t = createCueSheetTrack();
  t->setTitle(u8(title));
  t->setIndexText(1, u8(index1));
  return t;
}

} // namespace

TEST_F(CueText, FileLinesGiveTheirNameWithOrWithoutTypeWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"file \"a b.wav\" wave", "a b.wav"},     {"FILE track.flac", "track.flac"},
      {"FILE \"My Song.wav\"", "My Song.wav"}, {"FILE a b.wav WAVE", "a b.wav"},
      {"FILE \"q \"x\".wav\" WAVE", "q \"x\".wav"}};
  for (const auto& c : cases) {
    P<CCueSheet> sheet = load(std::string(c.first) + "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    ASSERT_EQ(sheet->getFileCount(), 1) << c.first;
    EXPECT_EQ(veko::uriToPath(*sheet->getFile(0)->getUri()).toStdString(), path(c.second)) << c.first;
  }
}

TEST_F(CueText, FileNamesWrittenElsewhereAndHere) {
  P<CCueSheet> sheet = load(
      "FILE \"C:\\Music\\a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
      "FILE \"\\\\server\\share\\b.flac\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n"
      "FILE \"..\\up.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n"
      "FILE \"/data/abs.wav\" WAVE\r\n  TRACK 04 AUDIO\r\n    INDEX 01 00:00:00\r\n",
      false, "sub.cue");
  ASSERT_EQ(sheet->getFileCount(), 4);
  EXPECT_EQ(show(sheet->getFile(0)->getUri()), "file:///C:/Music/a.wav");
  EXPECT_EQ(show(sheet->getFile(1)->getUri()), "file://server/share/b.flac");
  std::string parent = folder.substr(0, folder.rfind('/'));
  EXPECT_EQ(veko::uriToPath(*sheet->getFile(2)->getUri()).toStdString(), parent + "/up.wav");
  EXPECT_EQ(show(sheet->getFile(3)->getUri()), "file:///data/abs.wav");
}

TEST_F(CueText, KeywordsRemWordsAndPendingValues) {
  P<CCueSheet> sheet = load(
      "\xEF\xBB\xBFREM GENRE \"Hip Hop\"\nREM DATE 1999\nREM COMMENT\nREM DISCID 12345678\nCATALOG 0123456789012\n"
      "PERFORMER \"Band\"\nTITLE \"Album\"\nSONGWRITER Writer\nCDTEXTFILE \"C:\\cd.cdt\"\nFILE \"a.wav\" WAVE\n"
      "\tTRACK 01 AUDIO\n\t\tTITLE \"One\"\n\t\tREM REPLAYGAIN_ALBUM_GAIN -6.5 dB\n\t\tPREGAP 00:02:00\n"
      "\t\tFLAGS DCP\n\t\tISRC X\n\t\tINDEX 01 00:00:00\n"
      "  TRACK 02 MODE1/2352\n    TITLE \"Renamed\"\n    PERFORMER 'Solo'\n  TRACK 03 AUDIO\n    INDEX 00 01:00:00\n"
      "    INDEX 01 01:02:00\n");
  EXPECT_EQ(show(sheet->getAlbum()), "Album");
  EXPECT_EQ(show(sheet->getAlbumArtist()), "Band");
  EXPECT_EQ(show(sheet->getAlbumWriter()), "Writer");
  P<ICueSheetFile> file = sheet->getFile(0);
  EXPECT_EQ(show(file->getDiscId()), "12345678");
  EXPECT_EQ(show(file->getEAN()), "0123456789012");
  EXPECT_EQ(show(file->getCdTextFile()), "C:\\cd.cdt");
  ASSERT_EQ(file->getTrackCount(), 2);
  P<ICueSheetTrack> first = file->getTrack(0);
  EXPECT_EQ(show(first->getTitle()), "Renamed");
  EXPECT_EQ(show(first->getPerformer()), "Solo");
  EXPECT_EQ(show(first->getGenre()), "Hip Hop");
  EXPECT_EQ(show(first->getDate()), "1999");
  EXPECT_EQ(show(first->getAlbum()), "Album");
  EXPECT_EQ(show(first->getSongwriter()), "Writer");
  P<ICueSheetTrack> third = file->getTrack(1);
  EXPECT_EQ(show(third->getPerformer()), "Band");
  EXPECT_EQ(third->getSourceStartTime(), 60);
  EXPECT_TRUE(warnings->lines.empty());
}

TEST_F(CueText, ALineBeforeTheFirstTrackEndsTheSection) {
  P<CCueSheet> sheet =
      load("TITLE \"Album\"\nFILE \"a.wav\" WAVE\nREM GAP\n  TRACK 01 AUDIO\n    TITLE \"T\"\n    PERFORMER \"P\"\n");
  ASSERT_EQ(sheet->getFileCount(), 1);
  EXPECT_EQ(sheet->getFile(0)->getTrackCount(), 0);
  EXPECT_EQ(show(sheet->getAlbum()), "T");
  EXPECT_EQ(show(sheet->getAlbumArtist()), "P");
  ASSERT_EQ(warnings->lines.size(), 1u);
  EXPECT_EQ(warnings->lines[0], "CCueSheet: Unexpected tag in line: REM GAP, file: " + fileUri("s.cue"));
}

TEST_F(CueText, IndexesBeforeTheTrackLineBelongToTheTrackThatFollows) {
  // The "gaps appended" layout: each file opens with the indexes of its
  // track before the TRACK line.
  const char* layout =
      "PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
      "    INDEX 01 00:00:00\nFILE \"02.wav\" WAVE\n    INDEX 00 00:00:00\n    INDEX 01 00:01:50\n"
      "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    PERFORMER \"Guest\"\nFILE \"03.wav\" WAVE\n    INDEX 01 00:00:00\n"
      "  TRACK 03 AUDIO\n    TITLE \"Three\"\n";
  for (bool split : {false, true}) {
    SCOPED_TRACE(split);
    warnings->lines.clear();
    P<CCueSheet> sheet = load(layout, split);
    EXPECT_EQ(show(sheet->getAlbum()), "Album");
    EXPECT_EQ(show(sheet->getAlbumArtist()), "Band");
    ASSERT_EQ(sheet->getFileCount(), 3);
    const char* titles[] = {"One", "Two", "Three"};
    for (int32_t f = 0; f < 3; ++f) {
      P<ICueSheetFile> file = sheet->getFile(f);
      ASSERT_EQ(file->getTrackCount(), 1) << f;
      EXPECT_EQ(show(file->getTrack(0)->getTitle()), titles[f]);
      EXPECT_EQ(show(file->getTrack(0)->getIndexText(1)), f == 1 ? "00:01:50" : "00:00:00");
    }
    P<ICueSheetTrack> two = sheet->getFile(1)->getTrack(0);
    EXPECT_TRUE(two->hasPregap());
    EXPECT_EQ(show(two->getIndexText(0)), "00:00:00");
    EXPECT_EQ(show(two->getPerformer()), "Guest");
    EXPECT_TRUE(warnings->lines.empty());
  }
  // The track's own index lines come later and win.
  P<CCueSheet> own = load("FILE a.wav\n    INDEX 01 00:00:10\n  TRACK 01 AUDIO\n    INDEX 01 00:00:20\n");
  EXPECT_EQ(show(own->getFile(0)->getTrack(0)->getIndexText(1)), "00:00:20");
}

// The "gaps appended" layout as ripping programs write it: one FILE per
// track, each track's TRACK line and INDEX 00 at the end of the previous
// track's FILE, its INDEX 01 at 00:00:00 of its own FILE.
const char* const GapsAppendedSheet =
    "PERFORMER \"Band\"\r\nTITLE \"Album\"\r\n"
    "FILE \"01 One.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    PERFORMER \"Guest\"\r\n    INDEX 00 04:35:12\r\n"
    "FILE \"02 Two.wav\" WAVE\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 00 03:59:40\r\n"
    "FILE \"03 Three.wav\" WAVE\r\n"
    "    INDEX 01 00:00:00\r\n";

// Each track starts at 0 s of its own file; its pregap is the end of the
// previous file, which the previous track plays. The sheet saves in the same
// layout and reloads with every FILE, track and index.
TEST_F(CueText, GapsAppendedTracksStartInTheirOwnFilesAndKeepTheirPregaps) {
  const struct {
    const char* file;
    const char* title;
    const char* performer;
    const char* pregap;
  } expected[] = {{"01 One.wav", "One", "Band", ""},
                  {"02 Two.wav", "Two", "Guest", "04:35:12"},
                  {"03 Three.wav", "Three", "Band", "03:59:40"}};
  auto check = [&](CCueSheet& sheet) {
    ASSERT_EQ(sheet.getFileCount(), 3);
    for (int32_t f = 0; f < 3; ++f) {
      SCOPED_TRACE(f);
      P<ICueSheetFile> file = sheet.getFile(f);
      EXPECT_EQ(show(file->getUri()), fileUri(expected[f].file));
      ASSERT_EQ(file->getTrackCount(), 1);
      P<ICueSheetTrack> t = file->getTrack(0);
      EXPECT_EQ(show(t->getTitle()), expected[f].title);
      EXPECT_EQ(show(t->getPerformer()), expected[f].performer);
      EXPECT_EQ(show(t->getIndexText(1)), "00:00:00");
      EXPECT_EQ(show(t->getIndexText(0)), expected[f].pregap);
      EXPECT_EQ(t->hasPregap(), f > 0);
      EXPECT_EQ(t->getSourceStartTime(), 0);
    }
  };
  for (bool split : {false, true}) {
    SCOPED_TRACE(split);
    warnings->lines.clear();
    P<CCueSheet> sheet = load(GapsAppendedSheet, split);
    check(*sheet);
    EXPECT_TRUE(warnings->lines.empty());
  }
  // Written again in the same layout: each TRACK line and INDEX 00 at the
  // end of the previous file.
  P<CCueSheet> sheet = load(GapsAppendedSheet);
  expectRoundTrip(*sheet,
                  "\xEF\xBB\xBFPERFORMER \"Band\"\r\nTITLE \"Album\"\r\nFILE \"01 One.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n"
                  "    TITLE \"One\"\r\n    PERFORMER \"Band\"\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
                  "    TITLE \"Two\"\r\n    PERFORMER \"Guest\"\r\n    INDEX 00 04:35:12\r\nFILE \"02 Two.wav\" WAVE\r\n"
                  "    INDEX 01 00:00:00\r\n  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    PERFORMER \"Band\"\r\n"
                  "    INDEX 00 03:59:40\r\nFILE \"03 Three.wav\" WAVE\r\n    INDEX 01 00:00:00\r\n",
                  check);
}

// Two tracks in the first file, the second one's pregap at its end: the
// common layout of a ripped album. Save and reload keep the pregap.
TEST_F(CueText, TwoTrackGapsAppendedSheetKeepsItsPregapThroughSaveAndReload) {
  const std::string sheetText =
      "\xEF\xBB\xBF" "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 03:58:40\r\nFILE \"02.wav\" WAVE\r\n"
      "    INDEX 01 00:00:00\r\n";
  P<CCueSheet> sheet = load(sheetText);
  expectRoundTrip(*sheet, sheetText, [](CCueSheet& s) {
    ASSERT_EQ(s.getFileCount(), 2);
    ASSERT_EQ(s.getFile(0)->getTrackCount(), 1);
    ASSERT_EQ(s.getFile(1)->getTrackCount(), 1);
    P<ICueSheetTrack> two = s.getFile(1)->getTrack(0);
    EXPECT_EQ(show(two->getTitle()), "Two");
    EXPECT_EQ(show(two->getIndexText(0)), "03:58:40");
    EXPECT_EQ(show(two->getIndexText(1)), "00:00:00");
    EXPECT_EQ(two->getSourceStartTime(), 0);
  });
}

// A hidden track before track 1, ripped into a file of its own: the whole
// first file is track 1's pregap. Every FILE, track and index survives a
// save and a reload, in the same layout.
TEST_F(CueText, HiddenTrackFileSavesAndReloadsWhole) {
  const std::string sheetText =
      "\xEF\xBB\xBF" "FILE \"00 Hidden.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
      "    INDEX 00 00:00:00\r\nFILE \"01 One.wav\" WAVE\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
      "    TITLE \"Two\"\r\n    INDEX 00 03:00:00\r\n    INDEX 01 03:02:00\r\n";
  P<CCueSheet> sheet = load(sheetText);
  auto check = [this](CCueSheet& s) {
    ASSERT_EQ(s.getFileCount(), 2);
    EXPECT_EQ(show(s.getFile(0)->getUri()), fileUri("00 Hidden.wav"));
    EXPECT_EQ(s.getFile(0)->getTrackCount(), 0);
    P<ICueSheetFile> second = s.getFile(1);
    ASSERT_EQ(second->getTrackCount(), 2);
    const char* const expected[][3] = {{"One", "00:00:00", "00:00:00"}, {"Two", "03:00:00", "03:02:00"}};
    for (int32_t i = 0; i < 2; ++i) {
      P<ICueSheetTrack> t = second->getTrack(i);
      EXPECT_EQ(show(t->getTitle()), expected[i][0]);
      EXPECT_EQ(show(t->getIndexText(0)), expected[i][1]);
      EXPECT_EQ(show(t->getIndexText(1)), expected[i][2]);
    }
  };
  expectRoundTrip(*sheet, sheetText, check);
}

TEST_F(CueText, IndexWarnings) {
  P<CCueSheet> sheet = load(
      "FILE a.wav\n  TRACK 01 AUDIO\n    INDEX 100 00:00:00\n    INDEX x 00:00:00\n    INDEX 01\n"
      "    INDEX 01 00:01:00\n");
  std::string where = ", file: " + fileUri("s.cue");
  ASSERT_EQ(warnings->lines.size(), 3u);
  EXPECT_EQ(warnings->lines[0], "CCueSheet: Invalid track index in line:     INDEX 100 00:00:00" + where);
  EXPECT_EQ(warnings->lines[1], "CCueSheet: Invalid track index in line:     INDEX x 00:00:00" + where);
  EXPECT_EQ(warnings->lines[2], "CCueSheet: Unexpected Index format in line:     INDEX 01" + where);
  EXPECT_EQ(sheet->getFile(0)->getTrack(0)->getIndex(1), 1);
}

TEST_F(CueText, FurtherIndexesWithoutSplitModeAreKeptAndWritten) {
  P<CCueSheet> sheet = load("FILE a.wav\n  TRACK 01 AUDIO\n    TITLE \"T\"\n    INDEX 01 00:00:00\n    INDEX 05 00:09:00\n");
  P<ICueSheetTrack> t = sheet->getFile(0)->getTrack(0);
  ASSERT_EQ(t->getIndexCount(), 6);
  EXPECT_TRUE(t->getIndexText(3).isEmpty());
  std::string text = saved(*sheet);
  EXPECT_NE(text.find("    INDEX 01 00:00:00\r\n    INDEX 02 \r\n    INDEX 03 \r\n    INDEX 04 \r\n"
                      "    INDEX 05 00:09:00\r\n"),
            std::string::npos)
      << text;
}

TEST_F(CueText, SplitModeMakesATrackOfEachFurtherIndex) {
  P<CCueSheet> sheet = load(
      "FILE a.wav\n  TRACK 01 AUDIO\n    TITLE \"Suite\"\n    INDEX 01 00:00:00\n    INDEX 02 01:00:00\n"
      "    REM Part two\n    INDEX 03 02:00:00\n  TRACK 02 AUDIO\n    TITLE \"Next\"\n    INDEX 01 03:00:00\n",
      true);
  P<ICueSheetFile> file = sheet->getFile(0);
  ASSERT_EQ(file->getTrackCount(), 4);
  EXPECT_EQ(show(file->getTrack(0)->getTitle()), "Suite");
  EXPECT_EQ(show(file->getTrack(0)->getIndexText(1)), "00:00:00");
  EXPECT_EQ(show(file->getTrack(1)->getTitle()), "Suite - Part two");
  EXPECT_EQ(show(file->getTrack(1)->getIndexText(1)), "01:00:00");
  EXPECT_EQ(show(file->getTrack(2)->getTitle()), "Suite");
  EXPECT_EQ(show(file->getTrack(2)->getIndexText(1)), "02:00:00");
  EXPECT_EQ(show(file->getTrack(3)->getTitle()), "Next");
}

TEST_F(CueText, SplitTitlesKeepTextsBeyondLatin1) {
  P<CCueSheet> sheet = load(
      "\xEF\xBB\xBF" "FILE a.wav\n  TRACK 01 AUDIO\n    TITLE \"Suite\"\n    INDEX 01 00:00:00\n"
      "    INDEX 02 01:00:00\n    REM Cz\xC4\x99\xC5\x9B\xC4\x87 \xE6\x97\xA5\xE6\x9C\xAC\n",
      true);
  P<ICueSheetFile> file = sheet->getFile(0);
  ASSERT_EQ(file->getTrackCount(), 2);
  EXPECT_EQ(show(file->getTrack(1)->getTitle()), "Suite - Cz\xC4\x99\xC5\x9B\xC4\x87 \xE6\x97\xA5\xE6\x9C\xAC");
}

// A sheet without a byte-order mark is in the code page, Windows-1252:
// the bytes from 0x80 to 0x9F are its letters and signs, not controls.
TEST_F(CueText, ASheetWithoutMarkReadsInTheCodePage) {
  P<CCueSheet> sheet = load("FILE \"a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"\x80 \x8a\x9f \xe9\xff\"\r\n"
                            "    PERFORMER \"Plain\"\r\n    INDEX 01 00:00:00\r\n");
  ASSERT_EQ(sheet->getFileCount(), 1);
  P<ICueSheetTrack> first = sheet->getFile(0)->getTrack(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->getTitle().toStdString(), "\u20ac \u0160\u0178 \u00e9\u00ff");
  EXPECT_EQ(first->getPerformer().toStdString(), "Plain");
}

TEST_F(CueText, WritesTheHeaderFileLinesAndTracks) {
  CCueSheet sheet;
  P<ICueSheetFile> file = sheet.addFile(*veko::CURI::create(u8("file:///C:/Music/a.mp3")));
  file->setEAN(u8("0123456789012"));
  file->setCdTextFile(u8("C:\\cd.cdt"));
  file->setDiscId(u8("ab12cd34"));
  P<ICueSheetTrack> one = track("One", "00:00:00");
  one->setGenre(u8("Rock"));
  one->setDate(u8("2001"));
  one->setPerformer(u8("A"));
  one->setSongwriter(u8("W"));
  one->setAlbum(u8("Al"));
  one->setIndexText(0, u8("00:00:00"));
  file->addTrackObject(one.get());
  P<ICueSheetTrack> two = track("Two", "03:20:00");
  two->setPerformer(u8("A"));
  two->setAlbum(u8("Al"));
  file->addTrackObject(two.get());
  EXPECT_EQ(saved(sheet),
            "\xEF\xBB\xBF"
            "CATALOG 0123456789012\r\nCDTEXTFILE \"C:\\cd.cdt\"\r\nREM DISCID ab12cd34\r\nREM GENRE Rock\r\n"
            "REM DATE 2001\r\nPERFORMER \"A\"\r\nTITLE \"Al\"\r\nFILE \"C:\\Music\\a.mp3\" MP3\r\n"
            "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    PERFORMER \"A\"\r\n    SONGWRITER \"W\"\r\n"
            "    INDEX 00 00:00:00\r\n    INDEX 01 00:00:00\r\n"
            "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    PERFORMER \"A\"\r\n    INDEX 01 03:20:00\r\n");
  EXPECT_EQ(show(sheet.getUri()), fileUri("out.cue"));
  two->setPerformer(u8("a"));
  EXPECT_EQ(saved(sheet).find("\r\nPERFORMER"), std::string::npos);
}

TEST_F(CueText, NumbersTracksOnAcrossEntriesAndNamesTypes) {
  CCueSheet sheet;
  P<ICueSheetFile> first = sheet.addFileByNativePath(u8("/data/x.flac"));
  for (int i = 0; i < 12; ++i) first->addTrackObject(track("t", "00:00:00").get());
  for (const char* name : {"/data/y.MP3", "/data/z.aiff", "/data/w.aif"}) {
    sheet.addFileByNativePath(u8(name))->addTrackObject(track("t", "00:00:00").get());
  }
  std::string text = saved(sheet);
  for (const char* line : {"FILE \"/data/x.flac\" WAVE\r\n", "  TRACK 09 AUDIO\r\n", "  TRACK 10 AUDIO\r\n",
                           "  TRACK 12 AUDIO\r\n", "FILE \"/data/y.MP3\" MP3\r\n  TRACK 13 AUDIO\r\n",
                           "FILE \"/data/z.aiff\" AIFF\r\n  TRACK 14", "FILE \"/data/w.aif\" AIFF\r\n  TRACK 15"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST_F(CueText, RelativePaths) {
  CCueSheet sheet;
  sheet.addFile(*uri("a.wav"))->addTrackObject(track("t", "00:00:00").get());
  std::filesystem::create_directory(path("sub"));
  sheet.addFile(*uri("sub/b.wav"))->addTrackObject(track("t", "00:00:00").get());
  std::string text = saved(sheet, true);
  EXPECT_NE(text.find("FILE \"a.wav\" WAVE\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FILE \"sub/b.wav\" WAVE\r\n"), std::string::npos) << text;
  P<CCueSheet> back = veko::makeP<CCueSheet>(*uri("out.cue"), false);
  EXPECT_EQ(show(back->getFile(1)->getUri()), fileUri("sub/b.wav"));
}

TEST_F(CueText, RelativeNamesThatLookLikeSchemesOrDrivesReadBackTheSame) {
  CCueSheet sheet;
  std::filesystem::create_directory(path("ab:c"));
  const char* names[] = {"ab:c.wav", "x:y.wav", "ab:c/d.wav", "#1 a.wav"};
  for (const char* name : names) sheet.addFile(*uri(name))->addTrackObject(track("t", "00:00:00").get());
  std::string text = saved(sheet, true);
  P<CCueSheet> back = veko::makeP<CCueSheet>(*uri("out.cue"), false);
  ASSERT_EQ(back->getFileCount(), 4) << text;
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(show(back->getFile(i)->getUri()), fileUri(names[i])) << text;
}

TEST_F(CueText, TracksWithoutPeopleOfTheirOwnReadBackWithout) {
  // Sheet-level lines after the tracks name people the tracks do not have.
  P<CCueSheet> sheet = load(
      "FILE \"/data/a.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"t\"\n    INDEX 01 00:00:00\n"
      "FILE \"javascript:x\" WAVE\nPERFORMER \"Band\"\nSONGWRITER \"Pen\"\n");
  EXPECT_EQ(show(sheet->getAlbumArtist()), "Band");
  EXPECT_TRUE(sheet->getFile(0)->getTrack(0)->getPerformer().isEmpty());
  std::string once = saved(*sheet);
  P<CCueSheet> back = veko::makeP<CCueSheet>(*uri("out.cue"), false);
  EXPECT_TRUE(back->getFile(0)->getTrack(0)->getPerformer().isEmpty()) << once;
  EXPECT_TRUE(back->getFile(0)->getTrack(0)->getSongwriter().isEmpty()) << once;
  EXPECT_EQ(saved(*back), once);
}

TEST_F(CueText, QuotesAndLineBreaksReadBackTheSame) {
  CCueSheet sheet;
  sheet.setAlbum(u8("'Tis \"the\" album\\n"));
  sheet.setAlbumArtist(u8("  spaced  "));
  P<ICueSheetFile> file = sheet.addFile(*uri("it's \"q\".wav"));
  P<ICueSheetTrack> t = track("line one\nline two\r\nthree\\", "00:00:00");
  t->setPerformer(u8("back\\slash C:\\new"));
  t->setGenre(u8("'80s"));
  t->setDate(u8("\"1999\""));
  file->addTrackObject(t.get());
  saved(sheet);
  P<CCueSheet> back = veko::makeP<CCueSheet>(*uri("out.cue"), false);
  EXPECT_EQ(show(back->getAlbum()), "'Tis \"the\" album\\n");
  EXPECT_EQ(show(back->getAlbumArtist()), "  spaced  ");
  EXPECT_EQ(show(back->getFile(0)->getUri()), fileUri("it's \"q\".wav"));
  P<ICueSheetTrack> r = back->getFile(0)->getTrack(0);
  EXPECT_EQ(show(r->getTitle()), "line one\nline two\r\nthree\\");
  EXPECT_EQ(show(r->getPerformer()), "back\\slash C:\\new");
  EXPECT_EQ(show(r->getGenre()), "'80s");
  EXPECT_EQ(show(r->getDate()), "\"1999\"");
}

TEST_F(CueText, ASheetThatCannotBeWrittenInFullLeavesTheOldFile) {
  writeFile(path("out.cue"), "old");
  CCueSheet empty;
  EXPECT_FALSE(empty.save(*uri("out.cue"), false));
  CCueSheet sheet;
  P<ICueSheetFile> file = sheet.addFile(*uri("a.wav"));
  file->addTrackObject(track("ok", "00:00:00").get());
  file->addTrackObject(track("", "00:01:00").get());
  EXPECT_FALSE(sheet.save(*uri("out.cue"), false));
  EXPECT_EQ(readFile(path("out.cue")), "old");
  EXPECT_EQ(sheet.getUri(), nullptr);
  file->getTrack(1)->setTitle(u8("fine"));
  file->getTrack(1)->setIndexText(1, u8("00:01:00\nFILE x"));
  EXPECT_FALSE(sheet.save(*uri("out.cue"), false));
  EXPECT_FALSE(empty.save(*uri("never.cue"), false));
  EXPECT_FALSE(exists(path("never.cue")));
  CCueSheet noTracks;
  noTracks.addFile(*uri("a.wav"));
  EXPECT_FALSE(noTracks.save(*uri("out.cue"), false));
  EXPECT_EQ(readFile(path("out.cue")), "old");
}

TEST_F(CueText, AMissingFileFailsTheLoad) {
  CCueSheet sheet;
  EXPECT_THROW(sheet.load(*uri("missing.cue"), false), veko::CException);
  EXPECT_EQ(show(sheet.getUri()), fileUri("missing.cue"));
}

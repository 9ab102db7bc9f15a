#include <gtest/gtest.h>

#include "cuebridge.h"
#include "support/BridgeTestSupport.h"
#include "support/HostileLists.h"
#include "support/ListTestSupport.h"

extern "C" int cuebridge_test_from_c(void* library);

using namespace playlist::test;

// Binds an export by its own name with the type its declaration gives.
#define EXPORT(name) lib().get<decltype(name)>(#name)

namespace {

const Library& lib() {
  static Library library(CUEBRIDGE_PATH);
  return library;
}

std::string text(cuebridge_string* s) {
  std::string out = s ? narrow(s->text) : "<null>";
  cuebridge_destroy(s);
  return out;
}

class Cuebridge : public TempFolder {
protected:
  std::u16string wuri(const std::string& name) { return w(fileUri(name)); }
};

} // namespace

TEST(CuebridgeLibrary, ExportsExactlyItsFunctions) {
  std::set<std::string> expected;
  for (const char* family : {"createCueSheet", "loadCueSheet"}) expected.insert(std::string("cuebridge_") + family);
  for (const char* f : {"load", "save", "getUri", "getAlbum", "getAlbumArtist", "getAlbumWriter", "setAlbum",
                        "setAlbumArtist", "setAlbumWriter", "getFileCount", "getFile", "addFile",
                        "addFileByNativePath", "addFileObject", "insertFileObjectAt"}) {
    expected.insert(std::string("cuebridge_CueSheet_") + f);
  }
  for (const char* f : {"create", "createFromUri", "createWithPath", "getUri", "setUri", "getDiscId", "setDiscId",
                        "getEAN", "setEAN", "getCdTextFile", "setCdTextFile", "getTrackCount", "getTrack", "addTrack",
                        "addTrackObject", "insertTrackObjectAt"}) {
    expected.insert(std::string("cuebridge_CueSheetFile_") + f);
  }
  for (const char* f : {"create", "getTitle", "getAlbum", "getPerformer", "getSongwriter", "getGenre", "getDate",
                        "setTitle", "setAlbum", "setPerformer", "setSongwriter", "setGenre", "setDate",
                        "getIndexCount", "getIndex", "setIndex", "getSourceStartTime", "setSourceStartTime"}) {
    expected.insert(std::string("cuebridge_CueSheetTrack_") + f);
  }
  ASSERT_EQ(expected.size(), 51u);
  EXPECT_EQ(exportedSymbols(CUEBRIDGE_PATH), expected);
}

TEST(CuebridgeLibrary, HeaderWorksFromC) { EXPECT_EQ(cuebridge_test_from_c(lib().raw()), 1); }

TEST(CuebridgeLibrary, NullAndWrongKindHandlesGiveNeutralResultsSilently) {
  cuebridge_sheet* sheet = EXPORT(cuebridge_createCueSheet)();
  cuebridge_file* file = EXPORT(cuebridge_CueSheetFile_create)();
  cuebridge_track* track = EXPORT(cuebridge_CueSheetTrack_create)();
  ASSERT_TRUE(sheet && file && track);
  DebugOutput debug;
  for (bool wrong : {false, true}) {
    cuebridge_sheet* notSheet = wrong ? track : nullptr;
    cuebridge_file* notFile = wrong ? sheet : nullptr;
    cuebridge_track* notTrack = wrong ? file : nullptr;
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_load)(notSheet, u"/nowhere/a.cue", 0), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_save)(notSheet, u"/nowhere/a.cue", 0), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_getUri)(notSheet), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_getAlbum)(notSheet), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_getAlbumArtist)(notSheet), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_getAlbumWriter)(notSheet), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_setAlbum)(notSheet, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_setAlbumArtist)(notSheet, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_setAlbumWriter)(notSheet, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(notSheet), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFile)(notSheet, 0), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFile)(notSheet, u"file:///a.wav"), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFileByNativePath)(notSheet, u"/a.wav"), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFileObject)(notSheet, file), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFileObject)(sheet, notFile), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_insertFileObjectAt)(notSheet, 0, file), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_insertFileObjectAt)(sheet, 0, notFile), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getUri)(notFile), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_setUri)(notFile, u"file:///a.wav"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getDiscId)(notFile), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_setDiscId)(notFile, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getEAN)(notFile), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_setEAN)(notFile, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getCdTextFile)(notFile), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_setCdTextFile)(notFile, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(notFile), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrack)(notFile, 0), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_addTrack)(notFile), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_addTrackObject)(notFile, track), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_addTrackObject)(file, notTrack), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_insertTrackObjectAt)(notFile, 0, track), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_insertTrackObjectAt)(file, 0, notTrack), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getTitle)(notTrack), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getAlbum)(notTrack), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getPerformer)(notTrack), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getSongwriter)(notTrack), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getGenre)(notTrack), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getDate)(notTrack), nullptr);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setTitle)(notTrack, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setAlbum)(notTrack, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setPerformer)(notTrack, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setSongwriter)(notTrack, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setGenre)(notTrack, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setDate)(notTrack, u"x"), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndexCount)(notTrack), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndex)(notTrack, 1), -1.0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setIndex)(notTrack, 1, 2.0), 0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getSourceStartTime)(notTrack), 0.0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setSourceStartTime)(notTrack, 2.0), 0);
  }
  EXPECT_EQ(debug.take(), "");
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(sheet), 0) << "nothing was added through a wrong handle";
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(file), 0);
  cuebridge_destroy(track);
  cuebridge_destroy(file);
  cuebridge_destroy(sheet);
}

TEST(CuebridgeLibrary, AddAndInsertEdgeCases) {
  cuebridge_sheet* sheet = EXPORT(cuebridge_createCueSheet)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFile)(sheet, u""), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFile)(sheet, nullptr), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFile)(sheet, u"file:///data/folder/"), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_addFileByNativePath)(sheet, u""), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(sheet), 0);
  cuebridge_file* added = EXPORT(cuebridge_CueSheet_addFileByNativePath)(sheet, u"C:\\Music\\a.wav");
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheetFile_getUri)(added)), "file:///C:/Music/a.wav");
  cuebridge_file* empty = EXPORT(cuebridge_CueSheetFile_create)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(empty), 0);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getUri)(empty), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getDiscId)(empty), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getEAN)(empty), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getCdTextFile)(empty), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_insertFileObjectAt)(sheet, -1, empty), 0);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(sheet), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_insertFileObjectAt)(sheet, 0, empty), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(sheet), 2);
  // Past the end the list's own insert refuses, and the export reports it.
  {
    DebugOutput debug;
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_insertFileObjectAt)(sheet, 5, empty), 0);
    EXPECT_NE(debug.take(), "");
  }
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFile)(sheet, 2), nullptr);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFile)(sheet, -1), nullptr);
  cuebridge_track* track = EXPORT(cuebridge_CueSheetTrack_create)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_insertTrackObjectAt)(empty, -1, track), 0);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(empty), 0);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_insertTrackObjectAt)(empty, 0, track), 1);
  cuebridge_track* second = EXPORT(cuebridge_CueSheetFile_addTrack)(empty);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(empty), 2);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrack)(empty, 2), nullptr);
  {
    DebugOutput debug;
    EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_insertTrackObjectAt)(empty, 3, track), 0);
    EXPECT_NE(debug.take(), "");
  }
  // A track put between two others is found there, the others after it moved on.
  cuebridge_track* middle = EXPORT(cuebridge_CueSheetTrack_create)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setTitle)(middle, u"middle"), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_insertTrackObjectAt)(empty, 1, middle), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(empty), 3);
  cuebridge_track* found = EXPORT(cuebridge_CueSheetFile_getTrack)(empty, 1);
  cuebridge_string* title = EXPORT(cuebridge_CueSheetTrack_getTitle)(found);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::u16string(cuebridge_string_text(title)), u"middle");
  cuebridge_destroy(title);
  cuebridge_destroy(found);
  cuebridge_destroy(middle);
  cuebridge_destroy(second);
  cuebridge_destroy(track);
  cuebridge_destroy(empty);
  cuebridge_destroy(added);
  cuebridge_destroy(sheet);
}

TEST(CuebridgeLibrary, SourceStartTimeSetsIndexOne) {
  cuebridge_track* track = EXPORT(cuebridge_CueSheetTrack_create)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndexCount)(track), 2);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getSourceStartTime)(track), -1.0);
  for (double t : {0.0, 62.4, 200.2, 6000.0}) {
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setSourceStartTime)(track, t), 1);
    EXPECT_NEAR(EXPORT(cuebridge_CueSheetTrack_getIndex)(track, 1), t, 1e-9) << t;
  }
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setIndex)(track, 0, 1.0), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getSourceStartTime)(track), 1.0);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setIndex)(track, 3, 10.0), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndexCount)(track), 4);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndex)(track, 2), -1.0);
  cuebridge_destroy(track);
}

TEST(CuebridgeLibrary, IndexNumbersAreZeroToNinetyNine) {
  cuebridge_track* track = EXPORT(cuebridge_CueSheetTrack_create)();
  const std::pair<int, int> cases[] = {{-1, 0},   {100, 0}, {-2147483647 - 1, 0}, {2147483647, 0},
                                       {99, 1},   {0, 1},   {1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setIndex)(track, c.first, 3.0), c.second) << c.first;
  }
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndexCount)(track), 100);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndex)(track, 99), 3.0);
  cuebridge_destroy(track);
}

TEST_F(Cuebridge, BuildSaveAndLoadASheet) {
  cuebridge_sheet* sheet = EXPORT(cuebridge_createCueSheet)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_setAlbum)(sheet, u"Disc \"One\""), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_setAlbumArtist)(sheet, u"Band"), 1);
  cuebridge_file* file = EXPORT(cuebridge_CueSheet_addFile)(sheet, wuri("a b.flac").c_str());
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_setEAN)(file, u"0123456789012"), 1);
  for (int i = 0; i < 3; ++i) {
    cuebridge_track* track = EXPORT(cuebridge_CueSheetFile_addTrack)(file);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setTitle)(track, i == 1 ? u"Two" : u"Other"), 1);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setGenre)(track, u"Rock"), 1);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setSourceStartTime)(track, i * 100.4), 1);
    cuebridge_destroy(track);
  }
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_save)(sheet, wuri("s.cue").c_str(), 0), 1);
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheet_getUri)(sheet)), fileUri("s.cue"));
  cuebridge_destroy(file);
  cuebridge_destroy(sheet);

  cuebridge_sheet* back = EXPORT(cuebridge_loadCueSheet)(wuri("s.cue").c_str(), 0x100);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheet_getAlbum)(back)), "Disc \"One\"");
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheet_getAlbumArtist)(back)), "Band");
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getAlbumWriter)(back), nullptr);
  cuebridge_file* read = EXPORT(cuebridge_CueSheet_getFile)(back, 0);
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheetFile_getUri)(read)), fileUri("a b.flac"));
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheetFile_getEAN)(read)), "0123456789012");
  ASSERT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(read), 3);
  cuebridge_track* two = EXPORT(cuebridge_CueSheetFile_getTrack)(read, 1);
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheetTrack_getTitle)(two)), "Two");
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheetTrack_getGenre)(two)), "Rock");
  EXPECT_NEAR(EXPORT(cuebridge_CueSheetTrack_getSourceStartTime)(two), 100.4, 1e-9);
  cuebridge_destroy(two);
  cuebridge_destroy(read);

  // Loading adds to what the sheet holds.
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_load)(back, wuri("s.cue").c_str(), 0), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(back), 2);
  cuebridge_destroy(back);
}

// A ripped album in the gaps-appended layout, as a host loads, saves and
// loads it again: the second track's pregap at the end of the first file
// survives.
TEST_F(Cuebridge, GapsAppendedSheetKeepsItsPregapThroughSaveAndReload) {
  const std::string sheetText =
      "\xEF\xBB\xBF" "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 03:58:40\r\nFILE \"02.wav\" WAVE\r\n"
      "    INDEX 01 00:00:00\r\n";
  writeFile(path("in.cue"), sheetText);
  auto check = [](cuebridge_sheet* sheet) {
    ASSERT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(sheet), 2);
    cuebridge_file* second = EXPORT(cuebridge_CueSheet_getFile)(sheet, 1);
    ASSERT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(second), 1);
    cuebridge_track* two = EXPORT(cuebridge_CueSheetFile_getTrack)(second, 0);
    EXPECT_EQ(text(EXPORT(cuebridge_CueSheetTrack_getTitle)(two)), "Two");
    EXPECT_NEAR(EXPORT(cuebridge_CueSheetTrack_getIndex)(two, 0), 3 * 60 + 58 + 40 / 75.0, 1e-9);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getIndex)(two, 1), 0.0);
    EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_getSourceStartTime)(two), 0.0);
    cuebridge_destroy(two);
    cuebridge_destroy(second);
  };
  cuebridge_sheet* sheet = EXPORT(cuebridge_loadCueSheet)(wuri("in.cue").c_str(), 0);
  ASSERT_NE(sheet, nullptr);
  check(sheet);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_save)(sheet, wuri("out.cue").c_str(), 1), 1);
  EXPECT_EQ(readFile(path("out.cue")), sheetText);
  cuebridge_destroy(sheet);
  cuebridge_sheet* again = EXPORT(cuebridge_loadCueSheet)(wuri("out.cue").c_str(), 0);
  ASSERT_NE(again, nullptr);
  check(again);
  cuebridge_destroy(again);
}

TEST_F(Cuebridge, FailuresGiveTheNeutralResultAndADebugMessage) {
  DebugOutput debug;
  EXPECT_EQ(EXPORT(cuebridge_loadCueSheet)(wuri("missing.cue").c_str(), 0), nullptr);
  std::string written = debug.take();
  EXPECT_NE(written.find("missing.cue"), std::string::npos) << written;

  cuebridge_sheet* sheet = EXPORT(cuebridge_createCueSheet)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_load)(sheet, wuri("missing.cue").c_str(), 0), 0);
  // A sheet without entries writes nothing.
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_save)(sheet, wuri("out.cue").c_str(), 0), 0);
  EXPECT_FALSE(exists(path("out.cue")));
  cuebridge_destroy(sheet);
}

TEST_F(Cuebridge, SheetsOpenedByRelativePathsGiveOnlyLocalFilesResolved) {
  for (const ListFile& file : hostileListFiles()) {
    if (std::string(file.name) == "l.cue") writeFile(path(file.name), file.content);
  }
  CurrentFolder here(folder);
  ASSERT_TRUE(here.isMoved());
  cuebridge_sheet* sheet = EXPORT(cuebridge_loadCueSheet)(u"l.cue", 0);
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(sheet), 1);
  cuebridge_file* file = EXPORT(cuebridge_CueSheet_getFile)(sheet, 0);
  EXPECT_EQ(text(EXPORT(cuebridge_CueSheetFile_getUri)(file)), fileUri("a.mp3"));
  EXPECT_EQ(EXPORT(cuebridge_CueSheetFile_getTrackCount)(file), 1);
  cuebridge_destroy(file);
  cuebridge_sheet* loaded = EXPORT(cuebridge_createCueSheet)();
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_load)(loaded, u"l.cue", 0), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheet_getFileCount)(loaded), 1);
  cuebridge_destroy(loaded);
  cuebridge_destroy(sheet);
}

// A text the sheet cannot hold (a lone surrogate) refuses the save with a
// message naming it, as the playlist library's ".cue" route does; nothing
// is written.
TEST_F(Cuebridge, ASaveRefusesATextThatWouldNotReadBack) {
  const std::u16string title = std::u16string(u"x") + char16_t(0xD800) + u"y";
  cuebridge_sheet* sheet = EXPORT(cuebridge_createCueSheet)();
  cuebridge_file* file = EXPORT(cuebridge_CueSheet_addFile)(sheet, wuri("a.wav").c_str());
  cuebridge_track* track = EXPORT(cuebridge_CueSheetFile_addTrack)(file);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setTitle)(track, title.c_str()), 1);
  EXPECT_EQ(EXPORT(cuebridge_CueSheetTrack_setSourceStartTime)(track, 0.0), 1);
  {
    DebugOutput debug;
    EXPECT_EQ(EXPORT(cuebridge_CueSheet_save)(sheet, wuri("s.cue").c_str(), 0), 0);
    EXPECT_NE(debug.take().find("x?y"), std::string::npos);
  }
  EXPECT_FALSE(exists(path("s.cue")));
  cuebridge_destroy(track);
  cuebridge_destroy(file);
  cuebridge_destroy(sheet);
}

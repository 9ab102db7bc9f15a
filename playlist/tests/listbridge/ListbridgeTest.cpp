/*
 * Drives a shared library through its exported C functions and checks the results, the handles and
 * the files it writes. The library object is made once, by lib(), and EXPORT looks functions up in
 * it by name. Handles that calls return belong to the test, which releases them with
 * listbridge_destroy, or through text() for strings it compares. Tests on the Listbridge fixture
 * work with files in its folder and mostly name them by UTF-16 file URIs, while the
 * ListbridgeLibrary tests write no files.
 */
#include <gtest/gtest.h>

#include <vector>

#include "listbridge.h"
#include "support/BridgeTestSupport.h"
#include "support/HostileLists.h"
#include "support/ListTestSupport.h"
#include "veko/log/ILogManager.h"

// Defined in a C source, so without C linkage here the linker would look for a mangled C++ name.
extern "C" int listbridge_test_from_c(void* library);

using namespace playlist::test;

// Binds an export by its own name with the type its declaration gives.
#define EXPORT(name) lib().get<decltype(name)>(#name)

namespace {

// Built on the first call and shared by the tests from then on. As a function-local static it does
// not depend on the order in which globals are initialized.
const Library& lib() {
  static Library library(LISTBRIDGE_PATH);
  return library;
}

// Takes over s: the text is copied out before the handle is destroyed, and the caller must not use
// the handle again. A null handle gives "<null>", so a missing string does not compare equal to an
// empty one.
std::string text(listbridge_string* s) {
  std::string out = s ? narrow(s->text) : "<null>";
  listbridge_destroy(s);
  return out;
}

class Listbridge : public TempFolder {
protected:
  // Returns a temporary, so a c_str() taken from it is valid only until the end of the full
  // expression; the tests take it inside the call that uses it.
  std::u16string wuri(const std::string& name) { return w(fileUri(name)); }
};

// The complete export list, in no required order. A new export needs an entry here and a higher
// count in the test below. listbridge_destroy and listbridge_string_text are absent because they
// are not exports; the tests call them directly.
const char* const Exports[] = {
    "listbridge_PlayListItem_createNew1", "listbridge_PlayListItem_createNew", "listbridge_PlayListItem_getTitle",
    "listbridge_PlayListItem_getUri", "listbridge_PlayListItem_getAlbum", "listbridge_PlayListItem_getArtist",
    "listbridge_PlayListItem_getSourceStartOffset", "listbridge_PlayListItem_getDuration",
    "listbridge_PlayListItem_setTitle", "listbridge_PlayListItem_setUri", "listbridge_PlayListItem_setAlbum",
    "listbridge_PlayListItem_setArtist", "listbridge_PlayListItem_setSourceStartOffset",
    "listbridge_PlayListItem_setDuration", "listbridge_PlaylistFactory_getEmptyPlaylist",
    "listbridge_PlaylistFactory_getSupportedFileTypesCount", "listbridge_PlaylistFactory_getSupportedFileTypeAt",
    "listbridge_PlaylistFactory_isPlaylistSupported", "listbridge_PlaylistFactory_loadPlaylist",
    "listbridge_PlaylistFactory_savePlaylist", "listbridge_PlaylistFileType_getDisplayName",
    "listbridge_PlaylistFileType_getExtensionsCount", "listbridge_PlaylistFileType_getExtensionAt",
    "listbridge_PlaylistFileType_isExtensionSupported", "listbridge_PlaylistFileType_loadPlaylist",
    "listbridge_PlaylistFileType_savePlaylist", "listbridge_Playlist_getCaps", "listbridge_Playlist_getAlbum",
    "listbridge_Playlist_getAlbumArtist", "listbridge_Playlist_setAlbum", "listbridge_Playlist_setAlbumArtist",
    "listbridge_Playlist_getItemsCount", "listbridge_Playlist_getItemAt", "listbridge_Playlist_addItem"};

} // namespace

// Compares whole sets, so an extra symbol that leaks out of the library fails just as a missing
// one does.
TEST(ListbridgeLibrary, ExportsExactlyItsFunctions) {
  std::set<std::string> expected(std::begin(Exports), std::end(Exports));
  // The set drops duplicates, so this count catches a name repeated in or lost from the table
  // before the library is compared with it.
  ASSERT_EQ(expected.size(), 34u);
  EXPECT_EQ(exportedSymbols(LISTBRIDGE_PATH), expected);
}

TEST(ListbridgeLibrary, HeaderWorksFromC) { EXPECT_EQ(listbridge_test_from_c(lib().raw()), 1); }

// Makes two passes over the handle-taking functions: first with null, then with a live handle of
// another kind. Each call must give its failure value and write no debug output.
TEST(ListbridgeLibrary, NullAndWrongKindHandlesGiveNeutralResultsSilently) {
  listbridge_item* item = EXPORT(listbridge_PlayListItem_createNew)();
  listbridge_playlist* list = EXPORT(listbridge_PlaylistFactory_getEmptyPlaylist)();
  listbridge_filetype* type = EXPORT(listbridge_PlaylistFactory_getSupportedFileTypeAt)(0);
  // Without three live handles the second pass would only repeat the null one.
  ASSERT_TRUE(item && list && type);
  // Starts after the setup calls, so whatever it collects comes from the refused calls in the
  // loop.
  DebugOutput debug;
  for (bool wrong : {false, true}) {
    // These assignments need no cast, so the compiler does not tell the handle kinds apart and a
    // mix-up has to be caught at run time.
    listbridge_item* notItem = wrong ? list : nullptr;
    listbridge_playlist* notList = wrong ? item : nullptr;
    listbridge_filetype* notType = wrong ? item : nullptr;
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_getTitle)(notItem), nullptr);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_getUri)(notItem), nullptr);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_getAlbum)(notItem), nullptr);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_getArtist)(notItem), nullptr);
    // A refused offset read gives -1, which differs from a new item's 0. For durations -1 is also
    // what a new item holds, so there the value alone does not reveal a bad handle.
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_getSourceStartOffset)(notItem), -1.0);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_getDuration)(notItem), -1.0);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setTitle)(notItem, u"x"), 0);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setUri)(notItem, u"file:///x.mp3"), 0);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setAlbum)(notItem, u"x"), 0);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setArtist)(notItem, u"x"), 0);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setSourceStartOffset)(notItem, 1), 0);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setDuration)(notItem, 1), 0);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_savePlaylist)(notList, u"/nowhere/x.m3u"), 0);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_getDisplayName)(notType), nullptr);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_getExtensionsCount)(notType), -1);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_getExtensionAt)(notType, 0), nullptr);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_isExtensionSupported)(notType, u".m3u"), 0);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_loadPlaylist)(notType, u"/nowhere/x.m3u"), nullptr);
    // This function takes two handles, so each is made bad in turn while the other stays valid;
    // addItem is treated the same way below.
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_savePlaylist)(notType, list, u"/nowhere/x.m3u"), 0);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_savePlaylist)(type, notList, u"/nowhere/x.m3u"), 0);
    EXPECT_EQ(EXPORT(listbridge_Playlist_getCaps)(notList), 0);
    EXPECT_EQ(EXPORT(listbridge_Playlist_getAlbum)(notList), nullptr);
    EXPECT_EQ(EXPORT(listbridge_Playlist_getAlbumArtist)(notList), nullptr);
    EXPECT_EQ(EXPORT(listbridge_Playlist_setAlbum)(notList, u"x"), 0);
    EXPECT_EQ(EXPORT(listbridge_Playlist_setAlbumArtist)(notList, u"x"), 0);
    // -1 keeps a bad handle apart from an empty list, whose count is 0.
    EXPECT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(notList), -1);
    EXPECT_EQ(EXPORT(listbridge_Playlist_getItemAt)(notList, 0), nullptr);
    EXPECT_EQ(EXPORT(listbridge_Playlist_addItem)(notList, item), 0);
    EXPECT_EQ(EXPORT(listbridge_Playlist_addItem)(list, notItem), 0);
  }
  EXPECT_EQ(debug.take(), "");
  listbridge_destroy(type);
  listbridge_destroy(list);
  listbridge_destroy(item);
}

// Pins the order of the file types, since callers reach them by index: 0 is M3U and 4 is PLS,
// which the round-trip test relies on.
TEST(ListbridgeLibrary, FileTypesInOrderAndIndexBounds) {
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_getSupportedFileTypesCount)(), 6);
  const char* names[] = {"M3U", "WPL", "iTunes", "XML Shareable Playlist Format", "PLS", "CUE sheet"};
  // Extensions per type, parallel to names. They add up to 8, the number of file names the
  // round-trip test saves under.
  const int counts[] = {2, 1, 2, 1, 1, 1};
  for (int i = 0; i < 6; ++i) {
    listbridge_filetype* type = EXPORT(listbridge_PlaylistFactory_getSupportedFileTypeAt)(i);
    EXPECT_EQ(text(EXPORT(listbridge_PlaylistFileType_getDisplayName)(type)), names[i]);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_getExtensionsCount)(type), counts[i]);
    // Probes the nearest index outside the range on each side: for M3U, with 2 extensions, these
    // are -1 and 2.
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_getExtensionAt)(type, -1), nullptr);
    EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_getExtensionAt)(type, counts[i]), nullptr);
    listbridge_destroy(type);
  }
  listbridge_filetype* m3u = EXPORT(listbridge_PlaylistFactory_getSupportedFileTypeAt)(0);
  EXPECT_EQ(text(EXPORT(listbridge_PlaylistFileType_getExtensionAt)(m3u, 1)), ".m3u8");
  // The extension is listed as ".m3u8", yet "M3U8" matches: neither the case nor a missing dot
  // matters.
  EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_isExtensionSupported)(m3u, u"M3U8"), 1);
  EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_isExtensionSupported)(m3u, nullptr), 0);
  listbridge_destroy(m3u);
  // Valid type indexes are 0 to 5, so both neighbours must give null instead of a handle.
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_getSupportedFileTypeAt)(-1), nullptr);
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_getSupportedFileTypeAt)(6), nullptr);
}

// Covers the starting values of items and lists, then how long an item lives once several handles
// refer to it.
TEST(ListbridgeLibrary, NewItemsAndHandles) {
  listbridge_item* item = EXPORT(listbridge_PlayListItem_createNew)();
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_getDuration)(item), -1.0);
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_getSourceStartOffset)(item), 0.0);
  // Unset strings read as a null handle, not as a handle with empty text.
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_getTitle)(item), nullptr);
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_getUri)(item), nullptr);
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_getAlbum)(item), nullptr);
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_getArtist)(item), nullptr);
  // Null is a legal value that leaves the title unset, so the setter answers 1; 0 is what it
  // answers for a bad handle.
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_setTitle)(item, nullptr), 1);
  EXPECT_EQ(EXPORT(listbridge_PlayListItem_getTitle)(item), nullptr);
  listbridge_destroy(item);

  listbridge_playlist* list = EXPORT(listbridge_PlaylistFactory_getEmptyPlaylist)();
  EXPECT_EQ(EXPORT(listbridge_Playlist_getCaps)(list), 3);
  EXPECT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(list), 0);
  listbridge_item* made = EXPORT(listbridge_PlayListItem_createNew1)(u"/data/a b.mp3", u"T");
  EXPECT_EQ(text(EXPORT(listbridge_PlayListItem_getUri)(made)), "file:///data/a%20b.mp3");
  EXPECT_EQ(EXPORT(listbridge_Playlist_addItem)(list, made), 1);
  // The list keeps the item itself, so the caller's handle can go as soon as the item is added.
  listbridge_destroy(made);
  // Two handles of one item: destroying one leaves the other usable.
  listbridge_item* first = EXPORT(listbridge_Playlist_getItemAt)(list, 0);
  listbridge_item* second = EXPORT(listbridge_Playlist_getItemAt)(list, 0);
  EXPECT_NE(first, second);
  // The list handle goes too, so the title below is read when second is the only handle left.
  listbridge_destroy(list);
  listbridge_destroy(first);
  EXPECT_EQ(text(EXPORT(listbridge_PlayListItem_getTitle)(second)), "T");
  EXPECT_EQ(EXPORT(listbridge_Playlist_getItemAt)(nullptr, 1), nullptr);
  listbridge_destroy(second);
}

TEST_F(Listbridge, UnknownExtensionsAndMissingFiles) {
  // The answer rests on the name alone, as the test creates none of these files. An upper-case
  // extension counts as well.
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_isPlaylistSupported)(wuri("noextension").c_str()), 0);
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_isPlaylistSupported)(wuri("a.wma").c_str()), 0);
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_isPlaylistSupported)(wuri("a.PLS").c_str()), 1);
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_loadPlaylist)(wuri("a.wma").c_str()), nullptr);

  listbridge_playlist* list = EXPORT(listbridge_PlaylistFactory_getEmptyPlaylist)();
  listbridge_item* item = EXPORT(listbridge_PlayListItem_createNew1)(wuri("a.mp3").c_str(), u"A");
  EXPECT_EQ(EXPORT(listbridge_Playlist_addItem)(list, item), 1);
  // The list is valid and not empty, so only the extension can be the reason for the refusal,
  // which must not leave a file behind.
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_savePlaylist)(list, wuri("a.wma").c_str()), 0);
  EXPECT_FALSE(exists(path("a.wma")));

  // The library logs to its own log manager, never to the program's.
  std::vector<std::string> seen;
  // Collects the text of each message it receives in a vector it does not own. That vector is
  // declared before the sink, so it is destroyed after it.
  struct CSink : veko::CObject, virtual veko::ILog {
    std::vector<std::string>* out;
    explicit CSink(std::vector<std::string>* o) : out(o) {}
    void setFormat(const veko::String&, const veko::String&) override {}
    void setLevel(veko::LogLevel) override {}
    veko::LogLevel getLevel() override { return veko::LogDebug; }
    void log(veko::LogLevel, const veko::String&, const veko::String& t, int64_t) override {
      out->push_back(t.toStdString());
    }
  };
  veko::P<veko::ILog> sink = veko::makeP<CSink>(&seen);
  veko::getLogManager()->addLog(veko::String(), sink);
  // Opened just before the load, so written holds the output of that one call.
  DebugOutput debug;
  EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_loadPlaylist)(wuri("missing.m3u").c_str()), nullptr);
  std::string written = debug.take();
  // Removed before sink and seen go out of scope. No ASSERT may stand between addLog and this
  // line, because its early return would leave the sink registered with a pointer to a destroyed
  // vector.
  veko::getLogManager()->removeLog(veko::String(), sink.get());
  EXPECT_NE(written.find("missing.m3u"), std::string::npos) << written;
  EXPECT_EQ(written.find('\n'), std::string::npos) << "no newline is added";
  EXPECT_TRUE(seen.empty());
  listbridge_destroy(item);
  listbridge_destroy(list);
}

// Saves one list under eight names, where the extension picks the format, and loads each file
// back. As the same list is used throughout, a save that altered it would show in a later round.
TEST_F(Listbridge, RoundTripsThroughEveryFileType) {
  listbridge_playlist* list = EXPORT(listbridge_PlaylistFactory_getEmptyPlaylist)();
  const char* names[] = {"one.mp3", "two.flac"};
  for (int i = 0; i < 2; ++i) {
    listbridge_item* item = EXPORT(listbridge_PlayListItem_createNew1)(wuri(names[i]).c_str(), i ? u"Two" : u"One");
    // Durations are 61 and 62. These three fields are given to the writers, but the loop below
    // compares only the item count, URIs and titles.
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setDuration)(item, 61 + i), 1);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setAlbum)(item, u"Al"), 1);
    EXPECT_EQ(EXPORT(listbridge_PlayListItem_setArtist)(item, u"Ar"), 1);
    EXPECT_EQ(EXPORT(listbridge_Playlist_addItem)(list, item), 1);
    listbridge_destroy(item);
  }
  for (const char* file : {"l.m3u", "l.m3u8", "l.wpl", "l.xml", "l.txt", "l.xspf", "l.pls", "l.cue"}) {
    EXPECT_EQ(EXPORT(listbridge_PlaylistFactory_savePlaylist)(list, wuri(file).c_str()), 1) << file;
    listbridge_playlist* back = EXPORT(listbridge_PlaylistFactory_loadPlaylist)(wuri(file).c_str());
    ASSERT_NE(back, nullptr) << file;
    ASSERT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(back), 2) << file;
    for (int i = 0; i < 2; ++i) {
      listbridge_item* item = EXPORT(listbridge_Playlist_getItemAt)(back, i);
      EXPECT_EQ(text(EXPORT(listbridge_PlayListItem_getUri)(item)), fileUri(names[i])) << file;
      EXPECT_EQ(text(EXPORT(listbridge_PlayListItem_getTitle)(item)), i ? "Two" : "One") << file;
      listbridge_destroy(item);
    }
    listbridge_destroy(back);
  }
  // A file-type handle writes its own format under any name.
  listbridge_filetype* pls = EXPORT(listbridge_PlaylistFactory_getSupportedFileTypeAt)(4);
  EXPECT_EQ(EXPORT(listbridge_PlaylistFileType_savePlaylist)(pls, list, wuri("as.txt").c_str()), 1);
  // rfind with position 0 can match only at the very start, so this asks whether the file begins
  // with the PLS header line.
  EXPECT_EQ(readFile(path("as.txt")).rfind("[playlist]\r\n", 0), 0u);
  // Loaded through the same handle because the factory goes by the extension, and this PLS file is
  // named .txt.
  listbridge_playlist* back = EXPORT(listbridge_PlaylistFileType_loadPlaylist)(pls, wuri("as.txt").c_str());
  EXPECT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(back), 2);
  // A list loaded from PLS reports 0 here, while a new empty list reports 3.
  EXPECT_EQ(EXPORT(listbridge_Playlist_getCaps)(back), 0);
  listbridge_destroy(back);
  listbridge_destroy(pls);
  listbridge_destroy(list);
}

TEST_F(Listbridge, ListsOpenedByRelativePathsGiveOnlyLocalFilesResolved) {
  std::vector<ListFile> files = hostileListFiles();
  // Writes all the lists first, then moves into their folder so that bare names can open them.
  for (const ListFile& file : files) writeFile(path(file.name), file.content);
  CurrentFolder here(folder);
  // If the move failed, the bare names would be looked up in some other folder.
  ASSERT_TRUE(here.isMoved());
  for (const ListFile& file : files) {
    // Passes the bare name, not a URI. Exactly one item may remain, and its URI must still be the
    // absolute one of a.mp3 in the fixture's folder.
    listbridge_playlist* list = EXPORT(listbridge_PlaylistFactory_loadPlaylist)(w(file.name).c_str());
    ASSERT_NE(list, nullptr) << file.name;
    ASSERT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(list), 1) << file.name;
    listbridge_item* item = EXPORT(listbridge_Playlist_getItemAt)(list, 0);
    EXPECT_EQ(text(EXPORT(listbridge_PlayListItem_getUri)(item)), fileUri("a.mp3")) << file.name;
    listbridge_destroy(item);
    listbridge_destroy(list);
  }
}

// A save answers 1 only for a list that reads back with every item and
// its title (an untitled one may come back named by its file), in every
// format; otherwise it answers 0 and says why. Untitled
// entries saved as iTunes XML read back as nothing, a title of lone
// surrogates came back empty, and line-based lists dropped a lone
// surrogate from "x\uD800y".
TEST_F(Listbridge, ASaveThatAnswersOneReadsBackEveryItemAndTitle) {
  const std::u16string titles[][2] = {
      {u"", u""},
      {std::u16string(1, char16_t(0xD800)), std::u16string(2, char16_t(0xDC00))},
      {u"x" + std::u16string(1, char16_t(0xD800)) + u"y", u"z"},
      {u"Plain", u"\u00e9t\u00e9 \U0001F600"},
  };
  for (const auto& pair : titles) {
    listbridge_playlist* list = EXPORT(listbridge_PlaylistFactory_getEmptyPlaylist)();
    for (int i = 0; i < 2; ++i) {
      listbridge_item* item =
          EXPORT(listbridge_PlayListItem_createNew1)(wuri(i ? "two.mp3" : "one.mp3").c_str(), pair[i].c_str());
      EXPECT_EQ(EXPORT(listbridge_Playlist_addItem)(list, item), 1);
      listbridge_destroy(item);
    }
    for (const char* file : {"l.m3u", "l.m3u8", "l.wpl", "l.xml", "l.txt", "l.xspf", "l.pls", "l.cue"}) {
      SCOPED_TRACE(std::string(file) + " " + narrow(pair[0].c_str()) + " / " + narrow(pair[1].c_str()));
      ::unlink(path(file).c_str());
      DebugOutput debug;
      // Either answer is accepted, so the test does not fix which formats can hold which titles;
      // it checks that the answer is true.
      if (!EXPORT(listbridge_PlaylistFactory_savePlaylist)(list, wuri(file).c_str())) {
        // Any file of this name from the previous pair was unlinked above, so one found here would
        // come from the refused save.
        EXPECT_FALSE(exists(path(file)));
        EXPECT_NE(debug.take().find("does not read back"), std::string::npos);
        continue;
      }
      listbridge_playlist* back = EXPORT(listbridge_PlaylistFactory_loadPlaylist)(wuri(file).c_str());
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(back), 2);
      // The count check above does not stop the test, so the second condition keeps the loop
      // within a list that came back short.
      for (int i = 0; i < 2 && i < EXPORT(listbridge_Playlist_getItemsCount)(back); ++i) {
        listbridge_item* item = EXPORT(listbridge_Playlist_getItemAt)(back, i);
        listbridge_string* title = EXPORT(listbridge_PlayListItem_getTitle)(item);
        // Copied before the handle is destroyed; a null handle and a null text both count as
        // empty.
        std::u16string got = title && title->text ? title->text : u"";
        listbridge_destroy(title);
        // An untitled entry may be named by its file, as the readers do.
        if (!pair[i].empty()) {
          // Compares UTF-16 units, so a surrogate that came back as U+FFFD is a lost title, and
          // the save should have answered 0.
          EXPECT_TRUE(got == pair[i]) << i << ": " << narrow(got.c_str());
        }
        listbridge_destroy(item);
      }
      listbridge_destroy(back);
    }
    listbridge_destroy(list);
  }
}

// A WPL whose titles are broken UTF-8 reads them with U+FFFD in their place,
// so its saves as XSPF and iTunes XML write lists that read back (they
// answered 1 and wrote files no reader took).
TEST_F(Listbridge, AListOfBrokenUtf8SavesAsXmlThatReadsBack) {
  // 0xC3 opens a two-byte sequence, but "(" cannot continue it, so only that one byte is broken.
  // 0xFF and 0xFE never occur in UTF-8, which leaves the second title without a single valid
  // character.
  writeFile(path("broken.wpl"), "<?wpl version=\"1.0\"?><smil><body><seq><media src=\"" + fileUri("one.mp3") +
                                    "\" trackTitle=\"a\xC3(b\"/><media src=\"" + fileUri("two.mp3") +
                                    "\" trackTitle=\"\xFF\xFE\"/></seq></body></smil>");
  listbridge_playlist* list = EXPORT(listbridge_PlaylistFactory_loadPlaylist)(wuri("broken.wpl").c_str());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(list), 2);
  for (const char* file : {"l.xspf", "l.xml", "l.wpl", "l.m3u8"}) {
    SCOPED_TRACE(file);
    // Unlike the test above, 0 is a failure here: the titles were already repaired when the WPL
    // was read, and U+FFFD is an ordinary character that can be written.
    ASSERT_EQ(EXPORT(listbridge_PlaylistFactory_savePlaylist)(list, wuri(file).c_str()), 1);
    listbridge_playlist* back = EXPORT(listbridge_PlaylistFactory_loadPlaylist)(wuri(file).c_str());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(EXPORT(listbridge_Playlist_getItemsCount)(back), 2);
    listbridge_item* first = EXPORT(listbridge_Playlist_getItemAt)(back, 0);
    // EF BF BD is U+FFFD in UTF-8: it replaces the 0xC3 byte, and the "(" after it survives. The
    // second title is not compared; its item is covered by the count.
    EXPECT_EQ(text(EXPORT(listbridge_PlayListItem_getTitle)(first)), "a\xEF\xBF\xBD(b");
    listbridge_destroy(first);
    listbridge_destroy(back);
  }
  listbridge_destroy(list);
}

/*
 * Checks how the playlist factory picks a file type by extension, how items and lists treat their
 * URIs, and how entry texts turn into URIs and back. The factory tests go through the shared
 * object from getPlaylistFactory and set up no files, as the lookups need just a name. The model
 * tests build items with createPlaylistItem or createPlaylistItemOwning, which differ in who owns
 * the URI object afterwards. The last tests pair makeItemUri, which reads an entry text against an
 * optional base folder, with itemLocationText, which writes the text a list stores.
 */
#include <gtest/gtest.h>

#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "support/ListTestSupport.h"
#include "veko/errors/CException.h"

using namespace playlist;
using namespace playlist::test;
using veko::CURI;
using veko::P;
using veko::String;

// The order is part of what is checked: other code, like the next test, takes M3U by its index 0.
TEST(PlaylistFactory, ListsTheSixTypesInOrderWithTheirNamesAndExtensions) {
  struct Expected {
    const char* name;
    std::vector<std::string> extensions;
  };
  const Expected expected[] = {{"M3U", {".m3u", ".m3u8"}},
                               {"WPL", {".wpl"}},
                               {"iTunes", {".xml", ".txt"}},
                               {"XML Shareable Playlist Format", {".xspf"}},
                               {"PLS", {".pls"}},
                               {"CUE sheet", {".cue"}}};
  P<veko::IArray> types = getPlaylistFactory()->getSupportedFileTypes();
  ASSERT_EQ(types->getCount(), 6);
  for (int i = 0; i < 6; ++i) {
    // The cast gives a plain pointer that holds no reference of its own, so the array in types has
    // to stay alive while it is used.
    IPlaylistFileType* type = veko::castTo<IPlaylistFileType>(types->getAt(i));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(show(type->getDisplayName()), expected[i].name);
    P<veko::IArray> extensions = type->getExtensionArray();
    // The counts must agree before the loop, since the loop runs to the actual count and would
    // index past the expected vector if the type listed more extensions.
    ASSERT_EQ(extensions->getCount(), static_cast<int32_t>(expected[i].extensions.size()));
    for (int k = 0; k < extensions->getCount(); ++k) {
      EXPECT_EQ(show(String(veko::castTo<veko::IString>(extensions->getAt(k)))), expected[i].extensions[k]);
    }
  }
}

// The whole extension has to match: ".m3" is a prefix of ".m3u" and still fails. An empty text and
// a null String both answer false.
TEST(PlaylistFactory, MatchesExtensionsIgnoringCaseAndTheLeadingDot) {
  P<veko::IArray> types = getPlaylistFactory()->getSupportedFileTypes();
  IPlaylistFileType* m3u = veko::castTo<IPlaylistFileType>(types->getAt(0));
  EXPECT_TRUE(m3u->isExtensionSupported(u8("M3U8")));
  EXPECT_TRUE(m3u->isExtensionSupported(u8(".m3u8")));
  EXPECT_TRUE(m3u->isExtensionSupported(u8(".M3u8")));
  EXPECT_FALSE(m3u->isExtensionSupported(u8("")));
  EXPECT_FALSE(m3u->isExtensionSupported(u8(".m3")));
  EXPECT_FALSE(m3u->isExtensionSupported(String()));
}

// An extension nobody handles is an ordinary answer, not an error: the lookup and the load give
// null, and the save gives false without throwing. The upper-case LIST.M3U8 shows that the lookup
// by URI ignores case as well.
TEST(PlaylistFactory, PicksTheTypeByExtensionAndAnswersNullForOthers) {
  CPlaylistFactory& factory = *getPlaylistFactory();
  EXPECT_EQ(show(factory.findFileType(*CURI::create(u8("file:///x/LIST.M3U8")))->getDisplayName()), "M3U");
  EXPECT_EQ(show(factory.findFileType(*CURI::create(u8("file:///x/lib.xml")))->getDisplayName()), "iTunes");
  EXPECT_EQ(factory.findFileType(*CURI::create(u8("file:///x/a.wma"))), nullptr);
  EXPECT_EQ(factory.loadPlaylist(*CURI::create(u8("file:///x/noextension"))), nullptr);
  EXPECT_FALSE(factory.isPlaylistSupported(*CURI::create(u8("file:///x/a.wma"))));
  EXPECT_FALSE(factory.savePlaylist(factory.getEmptyPlaylist().get(), *CURI::create(u8("file:///x/a.wma"))));
}

TEST(PlaylistFactory, EmptyPlaylistHasCapsThreeAndRefusesToLoad) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  EXPECT_EQ(list->getCaps(), 3);
  EXPECT_EQ(countOf(*list), 0);
  EXPECT_TRUE(list->getAlbum().isEmpty());
  // FAIL returns from the test at once, so a load that comes back normally cannot pass as a
  // refusal. The message is searched rather than compared, which leaves room for text around it.
  try {
    list->load(*CURI::create(u8("file:///x/a.m3u")));
    FAIL() << "load did not throw";
  } catch (const veko::CMethodNotImplementedError& e) {
    EXPECT_NE(show(e.getMessage()).find("Playlist base does not support any file action."), std::string::npos);
  }
}

// Refused items are dropped silently, so the count is the one sign of a refusal. Valid insert
// positions run from 0 to count - 1: with one item, position 1 changes nothing, while position 0
// puts "c" before "a". Appending is left to addItem.
TEST(PlaylistModel, AddAndInsertRefuseItemsWithoutUriAndPositionsPastTheLastItem) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  P<IPlaylistItem> empty(new CPlaylistItem(), veko::adoptRef);
  // Two ways to lack a URI: this item never had one set, and the next one was given a URI made
  // from an empty text.
  list->addItem(empty.get());
  list->addItem(createPlaylistItem(*CURI::create(u8("")), u8("t")).get());
  list->insertItemAt(0, createPlaylistItem(*CURI::create(u8("file:///a.mp3")), u8("a")).get());
  EXPECT_EQ(countOf(*list), 0) << "an empty playlist takes no insertion";
  list->addItem(createPlaylistItem(*CURI::create(u8("file:///a.mp3")), u8("a")).get());
  list->insertItemAt(1, createPlaylistItem(*CURI::create(u8("file:///b.mp3")), u8("b")).get());
  EXPECT_EQ(countOf(*list), 1) << "the count is no insert position";
  list->insertItemAt(0, createPlaylistItem(*CURI::create(u8("file:///c.mp3")), u8("c")).get());
  ASSERT_EQ(countOf(*list), 2);
  EXPECT_EQ(show(itemAt(*list, 0)->getTitle()), "c");
}

TEST(PlaylistModel, NewItemDefaultsAndOwnCopyOfItsUri) {
  P<veko::IURI> uri = CURI::create(u8("file:///a.mp3"));
  P<IPlaylistItem> item = createPlaylistItem(*uri, u8("a"));
  EXPECT_EQ(item->getSourceStartOffset(), 0);
  EXPECT_EQ(item->getDuration(), -1);
  EXPECT_TRUE(item->getAlbum().isEmpty());
  EXPECT_TRUE(item->getArtist().isEmpty());
  // The same object is handed over again through setUri and then changed by the caller. The item
  // must still show the old text, so setUri may not keep the caller's object.
  item->setUri(uri.get());
  uri->resolve(*CURI::create(u8("file:///other/")));
  dynamic_cast<veko::CURI*>(uri.get())->setQuery(u8("changed"));
  EXPECT_EQ(show(item->getUri()), "file:///a.mp3");
}

// The item keeps its URI packed until asked; from then on the one object
// made is the item's URI, so a change through it stays, as it did when the
// item held the object all along.
TEST(PlaylistModel, ItemUriIsOneObjectOnceAskedFor) {
  // Both ways of making an item have to behave alike; owning is printed on failure to tell them
  // apart.
  for (bool owning : {false, true}) {
    P<IPlaylistItem> item = owning ? createPlaylistItemOwning(CURI::create(u8("file:///m/a%20b.mp3")), u8("a"))
                                   : createPlaylistItem(*CURI::create(u8("file:///m/a%20b.mp3")), u8("a"));
    P<veko::IURI> first = item->getUri();
    // Holding first keeps its address occupied, so a second object made by this call could not
    // compare equal by chance.
    EXPECT_EQ(item->getUri().get(), first.get()) << owning;
    EXPECT_EQ(show(first), "file:///m/a%20b.mp3");
    // getPath gives the decoded path, "a b.mp3", while the URI as a whole keeps its "%20".
    EXPECT_EQ(show(first->getPath()), "/m/a b.mp3");
    dynamic_cast<veko::CURI*>(first.get())->setQuery(u8("kept"));
    EXPECT_EQ(show(item->getUri()), "file:///m/a%20b.mp3?kept") << owning;
  }
  // A URI the caller still holds is the item's own object, not a copy.
  P<veko::IURI> shared = CURI::create(u8("file:///shared.mp3"));
  // Unlike the temporary URIs above, this one is still referenced by the test when the item takes
  // it.
  P<IPlaylistItem> item = createPlaylistItemOwning(shared, u8("s"));
  EXPECT_EQ(item->getUri().get(), shared.get());
  // setUri replaces the item's URI and does not write into the object it held, so shared keeps its
  // old text.
  item->setUri(CURI::create(u8("http://example.com/x.ogg")).get());
  EXPECT_EQ(show(item->getUri()), "http://example.com/x.ogg");
  EXPECT_EQ(show(shared), "file:///shared.mp3");
}

// One row for makeItemUri: the entry text, the base folder it is read against (null for none) and
// the URI expected.
struct UriCase {
  const char* text;
  const char* base;
  const char* expected; // nullptr: no item
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of UriCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const UriCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class MakeItemUri : public ::testing::TestWithParam<UriCase> {};

TEST_P(MakeItemUri, TurnsEntryTextsIntoFileAndWebUris) {
  const UriCase& c = GetParam();
  P<veko::IURI> base = c.base ? CURI::create(u8(c.base)) : nullptr;
  P<veko::IURI> uri = makeItemUri(u8(c.text), base.get());
  if (!c.expected) {
    EXPECT_EQ(uri, nullptr) << show(uri);
  } else {
    ASSERT_NE(uri, nullptr);
    EXPECT_EQ(show(uri), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MakeItemUri,
    ::testing::Values(UriCase{"http://host/a.mp3", "file:///C:/Lists/", "http://host/a.mp3"},
                      UriCase{"https://host/a%20b.mp3", nullptr, "https://host/a%20b.mp3"},
                      UriCase{"\\Music\\a.mp3", "file:///C:/Lists/", "file:///C:/Lists/Music/a.mp3"},
                      UriCase{"a.mp3", "file:///C:/Lists/", "file:///C:/Lists/a.mp3"},
                      UriCase{"C:\\Music\\a.mp3", "file:///data/", "file:///C:/Music/a.mp3"},
                      UriCase{"\\\\server\\share\\b.flac", "file:///data/", "file://server/share/b.flac"},
                      UriCase{"..\\x.wav", "file:///data/lists/", "file:///data/x.wav"},
                      UriCase{"sub/y.ogg", "file:///data/lists/", "file:///data/lists/sub/y.ogg"},
                      UriCase{"/data/a b#1.mp3", "file:///elsewhere/", "file:///data/a%20b%231.mp3"},
                      UriCase{"", "file:///data/", nullptr}, UriCase{"javascript://x/alert", nullptr, nullptr},
                      UriCase{"smb://host/share/a.mp3", nullptr, nullptr},
                      UriCase{"data://text/plain,x", nullptr, nullptr}));

// A drive or a host gives a Windows text with backslashes, another file URI its decoded path with
// slashes, and a web URI stays as it is. A null or empty URI gives a null String, not an empty
// one.
TEST(ItemLocationText, WritesLocalPathsWindowsLocationsAndOtherUris) {
  EXPECT_EQ(show(itemLocationText(CURI::create(u8("file:///C:/Music/a.mp3")).get())), "C:\\Music\\a.mp3");
  EXPECT_EQ(show(itemLocationText(CURI::create(u8("file://server/share/b.flac")).get())),
            "\\\\server\\share\\b.flac");
  EXPECT_EQ(show(itemLocationText(CURI::create(u8("file:///data/a%20b.mp3")).get())), "/data/a b.mp3");
  EXPECT_EQ(show(itemLocationText(CURI::create(u8("http://host/a.mp3")).get())), "http://host/a.mp3");
  EXPECT_TRUE(itemLocationText(nullptr).isNull());
  EXPECT_TRUE(itemLocationText(CURI::create(u8("")).get()).isNull());
}

// With no base to lean on, the written text has to be absolute by itself. "a%20b" is written with
// a blank and must be escaped again when read.
TEST(ItemLocationText, WindowsLocationsReadBackAsTheSameUri) {
  for (const char* text : {"file:///C:/Music/a%20b.mp3", "file://server/share/b.flac", "file:///data/x.wav"}) {
    P<veko::IURI> uri = CURI::create(u8(text));
    P<veko::IURI> back = makeItemUri(itemLocationText(uri.get()), nullptr);
    EXPECT_EQ(show(back), text);
  }
}

#include <gtest/gtest.h>

#include "playlist/cue/CCueFileType.h"
#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/CPlaylistItem.h"
#include "support/ListTestSupport.h"

using namespace playlist;
using namespace playlist::test;
using veko::CURI;
using veko::P;

namespace {

class CuePlaylist : public TempFolder {
protected:
  P<IPlaylist> load(const std::string& content) {
    writeFile(path("p.cue"), content);
    return getPlaylistFactory()->loadPlaylist(*uri("p.cue"));
  }
};

P<IPlaylistItem> item(const std::string& uri, double offset) {
  P<IPlaylistItem> i = createPlaylistItem(*CURI::create(u8(uri)), veko::String());
  i->setSourceStartOffset(offset);
  return i;
}

} // namespace

TEST_F(CuePlaylist, TracksBecomeItemsLastingUntilTheNextStart) {
  P<IPlaylist> list = load(
      "TITLE \"Disc\"\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    PERFORMER \"P\"\n"
      "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 03:20:00\n"
      "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 07:05:30\n"
      "FILE \"b.wav\" WAVE\n  TRACK 04 AUDIO\n    TITLE \"Four\"\n    INDEX 01 00:10:00\n"
      "  TRACK 05 AUDIO\n    INDEX 01 00:20:00\n  TRACK 06 AUDIO\n    TITLE \"Six\"\n    INDEX 01 00:30:00\n");
  ASSERT_EQ(countOf(*list), 5);
  EXPECT_EQ(list->getCaps(), 3);
  EXPECT_EQ(show(list->getAlbum()), "Disc");
  const double offsets[] = {0, 200, 425.4, 10, 30};
  const double durations[] = {200, 225.4, -1, 10, -1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(itemAt(*list, i)->getSourceStartOffset(), offsets[i], 1e-9) << i;
    EXPECT_NEAR(itemAt(*list, i)->getDuration(), durations[i], 1e-9) << i;
  }
  EXPECT_EQ(show(itemAt(*list, 0)->getUri()), fileUri("a.wav"));
  EXPECT_EQ(show(itemAt(*list, 3)->getUri()), fileUri("b.wav"));
  EXPECT_EQ(show(itemAt(*list, 0)->getArtist()), "P");
  EXPECT_EQ(show(itemAt(*list, 0)->getAlbum()), "Disc");
}

TEST_F(CuePlaylist, AlbumFromTheTracksWhenTheSheetHasNone) {
  P<IPlaylist> same = load("FILE a.wav\n  TRACK 01 AUDIO\n    TITLE \"x\"\n    INDEX 01 00:00:00\n");
  EXPECT_TRUE(same->getAlbum().isEmpty());
  P<IPlaylist> list = load("PERFORMER \"Band\"\nFILE a.wav\n  TRACK 01 AUDIO\n    TITLE \"x\"\n    INDEX 01 00:00:00\n"
                           "  TRACK 02 AUDIO\n    TITLE \"y\"\n    PERFORMER \"Other\"\n    INDEX 01 00:01:00\n");
  EXPECT_EQ(show(list->getAlbumArtist()), "Band");
}

TEST_F(CuePlaylist, SavingGroupsRunsOfEqualLocationsIntoFileEntries) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  list->setAlbum(u8("Disc"));
  list->addItem(item("file:///C:/m/a.mp3", 0).get());
  list->addItem(item("file:///C:/m/a.mp3", 200).get());
  list->addItem(item("file:///C:/m/b.mp3", -5).get());
  list->addItem(item("wpd://dev/x.mp3", 0).get());
  list->addItem(item("file:///C:/m/a.mp3", 12.5).get());
  getPlaylistFactory()->savePlaylist(list.get(), *uri("w.cue"));
  EXPECT_EQ(readFile(path("w.cue")),
            "\xEF\xBB\xBFTITLE \"Disc\"\r\nFILE \"C:\\m\\a.mp3\" MP3\r\n  TRACK 01 AUDIO\r\n    TITLE \"a\"\r\n"
            "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"a\"\r\n    INDEX 01 03:20:00\r\n"
            "FILE \"C:\\m\\b.mp3\" MP3\r\n  TRACK 03 AUDIO\r\n    TITLE \"b\"\r\n    INDEX 01 00:00:00\r\n"
            "FILE \"C:\\m\\a.mp3\" MP3\r\n  TRACK 04 AUDIO\r\n    TITLE \"a\"\r\n    INDEX 01 00:12:38\r\n");
  P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri("w.cue"));
  ASSERT_EQ(countOf(*back), 4);
  EXPECT_EQ(itemAt(*back, 0)->getDuration(), 200);
  EXPECT_EQ(show(itemAt(*back, 3)->getUri()), "file:///C:/m/a.mp3");

  P<IPlaylist> none = getPlaylistFactory()->getEmptyPlaylist();
  none->addItem(item("wmd://dev/x.mp3", 0).get());
  getPlaylistFactory()->savePlaylist(none.get(), *uri("n.cue"));
  EXPECT_FALSE(exists(path("n.cue")));
}

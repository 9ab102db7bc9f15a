#include <gtest/gtest.h>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "playlist/cuesheet/IndexText.h"
#include "support/ListTestSupport.h"

using namespace playlist::cuesheet;
using namespace playlist::test;
using veko::P;

TEST(CueSheetTrack, NewTrackHasTwoEmptyIndexes) {
  P<ICueSheetTrack> track = createCueSheetTrack();
  EXPECT_EQ(track->getIndexCount(), 2);
  EXPECT_FALSE(track->hasPregap());
  EXPECT_EQ(track->getIndex(1), -1);
  EXPECT_EQ(track->getSourceStartTime(), -1);
  EXPECT_TRUE(track->getIndexText(7).isEmpty());
  EXPECT_EQ(track->getIndex(-1), -1);
  track->setIndexText(4, u8("00:10:00"));
  EXPECT_EQ(track->getIndexCount(), 5);
  EXPECT_TRUE(track->getIndexText(2).isEmpty());
  EXPECT_TRUE(track->getIndexText(3).isEmpty());
  EXPECT_EQ(track->getIndex(4), 10);
  track->setIndexText(-1, u8("00:01:00"));
  track->setIndex(-2, 5);
  EXPECT_EQ(track->getIndexCount(), 5);
  // Index numbers end at 99.
  track->setIndexText(100, u8("00:01:00"));
  track->setIndex(2147483647, 5);
  EXPECT_EQ(track->getIndexCount(), 5);
  track->setIndex(99, 5);
  EXPECT_EQ(track->getIndexCount(), 100);
}

TEST(IndexText, SecondsToTextNeverWritesFrame75) {
  const std::pair<double, const char*> cases[] = {
      {62.5, "01:02:38"}, {0, "00:00:00"},      {59.999, "01:00:00"},  {0.9999, "00:01:00"},
      {6000, "100:00:00"}, {3599.9999, "60:00:00"}, {200.2, "03:20:15"}, {-1, ""}, {1e300, ""}};
  for (const auto& c : cases) EXPECT_EQ(show(secondsToIndexText(c.first)), c.second) << c.first;
}

TEST(IndexText, TextToSeconds) {
  const std::pair<const char*, double> cases[] = {
      {"03:20:15", 200.2},       {"3:20", -1},          {"03:20:15:00", -1},     {"aa:10:00", 10},
      {"", -1},                  {"0:0:0", 0},          {"99:59:74", 5999 + 74 / 75.0},
      {"1:2:3", 62 + 3 / 75.0},  {":20:15", 20.2},      {"03:20:15:", 200.2},    {"03::15", 180.2},
      {"03:20:1x", 200},         {"-1:20:15", -39.8},   {"1234567890:00:00", 1234567890 * 60.0}, {"123456789:00:00", 123456789 * 60.0},
      {"\xEF\xBC\x93:20:15", 20.2}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(indexTextToSeconds(u8(c.first)), c.second) << c.first;
}

TEST(CueSheetTrack, StartPrefersThePregapAndSettingItWritesIndexOne) {
  P<ICueSheetTrack> track = createCueSheetTrack();
  track->setIndexText(0, u8("00:00:00"));
  track->setIndexText(1, u8("00:02:00"));
  EXPECT_EQ(track->getSourceStartTime(), 0);
  track->setSourceStartTime(5);
  EXPECT_EQ(track->getSourceStartTime(), 0);
  EXPECT_EQ(show(track->getIndexText(1)), "00:05:00");
  track->setIndex(1, -1);
  EXPECT_TRUE(track->getIndexText(1).isEmpty());
}

TEST(CueSheetTrack, CloneCopiesTextsAndIndexesOnlyWhenAsked) {
  P<ICueSheetTrack> track = createCueSheetTrack(u8("Al"), u8("Pe"));
  track->setTitle(u8("Ti"));
  track->setGenre(u8("Ge"));
  track->setDate(u8("Da"));
  track->setSongwriter(u8("So"));
  track->setIndexText(3, u8("00:03:00"));
  P<ICueSheetTrack> bare = track->clone(false);
  EXPECT_EQ(bare->getIndexCount(), 2);
  EXPECT_TRUE(bare->getIndexText(1).isEmpty());
  P<ICueSheetTrack> full = track->clone(true);
  EXPECT_EQ(full->getIndexCount(), 4);
  for (const P<ICueSheetTrack>& copy : {bare, full}) {
    EXPECT_EQ(show(copy->getTitle()), "Ti");
    EXPECT_EQ(show(copy->getAlbum()), "Al");
    EXPECT_EQ(show(copy->getPerformer()), "Pe");
    EXPECT_EQ(show(copy->getGenre()), "Ge");
    EXPECT_EQ(show(copy->getDate()), "Da");
    EXPECT_EQ(show(copy->getSongwriter()), "So");
  }
}

TEST(CueSheet, PositionsOutsideTheListsGiveNull) {
  CCueSheet sheet;
  EXPECT_EQ(sheet.getUri(), nullptr);
  EXPECT_EQ(sheet.addFile(*veko::CURI::create(u8(""))), nullptr);
  EXPECT_EQ(sheet.addFile(*veko::CURI::create(u8("file:///data/folder/"))), nullptr);
  EXPECT_EQ(sheet.addFileByNativePath(u8("")), nullptr);
  EXPECT_EQ(sheet.getFileCount(), 0);
  P<ICueSheetFile> file = sheet.addFileByNativePath(u8("C:\\Music\\a.wav"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(show(file->getUri()), "file:///C:/Music/a.wav");
  EXPECT_EQ(sheet.getFile(1), nullptr);
  EXPECT_EQ(sheet.getFile(-1), nullptr);
  P<ICueSheetTrack> track = file->addTrack();
  EXPECT_EQ(file->getTrack(0), track);
  EXPECT_EQ(file->getTrack(1), nullptr);
  EXPECT_EQ(file->getTrack(-1), nullptr);
  file->insertTrackObjectAt(-1, createCueSheetTrack().get());
  file->insertTrackObjectAt(0, nullptr);
  file->addTrackObject(nullptr);
  EXPECT_EQ(file->getTrackCount(), 1);
  P<ICueSheetTrack> first = createCueSheetTrack();
  file->insertTrackObjectAt(0, first.get());
  EXPECT_EQ(file->getTrack(0), first);
}

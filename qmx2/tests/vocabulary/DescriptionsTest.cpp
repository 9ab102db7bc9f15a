/*
 * Checks the byte form and the adding rules of an audio stream list and a plug-in extension list,
 * and the cloning of a skip-to-time command. The list tests turn an object into bytes with
 * bytesOf, compare those bytes or feed them to deserialize through dataStreamOf, and then inspect
 * the entries. The two lists differ on reading: the audio stream list replaces its contents, while
 * the extension list appends to them.
 */
#include <gtest/gtest.h>

#include "support/QmxTestSupport.h"
#include "qmx2/plugin/CPluginExtensions.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"

namespace qmx2::test {
namespace {

using namespace qmx2::common;

TEST(AudioStreamInfos, WriteAndReadBackInOrder) {
  P<CAudioStreamInfos> infos = createAudioStreamInfos();
  infos->addAudioInfo(veko::makeP<CAudioInfo>(0, lit("und"), lit("")).get());
  infos->addAudioInfo(veko::makeP<CAudioInfo>(3, lit("deu"), String::fromUTF8("Kommentar \xC3\xBC")).get());
  Bytes bytes = bytesOf(*infos);

  P<CAudioStreamInfos> back = createAudioStreamInfos();
  // Without this older entry, a read that appended instead of replacing would also end with two
  // entries and pass.
  back->addAudioInfo(veko::makeP<CAudioInfo>(9, lit("eng"), lit("old")).get());
  ASSERT_TRUE(back->deserialize(dataStreamOf(bytes).get()));
  ASSERT_EQ(back->getCount(), 2) << "reading replaces what the list held";
  EXPECT_EQ(back->getAudioInfo(0)->getIndex(), 0);
  EXPECT_EQ(back->getAudioInfo(0)->getLanguage().toStdString(), "und");
  EXPECT_EQ(back->getAudioInfo(1)->getIndex(), 3);
  EXPECT_EQ(back->getAudioInfo(1)->getLanguage().toStdString(), "deu");
  EXPECT_EQ(back->getAudioInfo(1)->getName().toStdString(), "Kommentar \xC3\xBC");
}

TEST(AudioStreamInfos, FormIsCountThenEntries) {
  P<CAudioStreamInfos> empty = createAudioStreamInfos();
  EXPECT_EQ(bytesOf(*empty), (Bytes{0, 0, 0, 0}));
  P<CAudioStreamInfos> one = createAudioStreamInfos();
  one->addAudioInfo(veko::makeP<CAudioInfo>(2, lit("und"), lit("")).get());
  // Little-endian, 19 bytes: count 1, index 2, length 3 with "und", then length 0 for the empty
  // name, which has no bytes after it.
  EXPECT_EQ(bytesOf(*one), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'u', 'n', 'd', 0, 0, 0, 0}));
  EXPECT_THROW(one->getAudioInfo(1), veko::CException);
}

TEST(SkipToTimeCommand, CloneIsASeparateCommandForEveryTrack) {
  P<CSkipToTimeCommand> command = createSkipToTimeCommand(12.5);
  EXPECT_EQ(command->getName().toStdString(), "CSkipToTimeCommand");
  EXPECT_TRUE(command->getTrackId().isEmpty());
  P<ITrackCommand> copy = command->clone();
  // clone returns the interface, so the cast proves the concrete type; the assertion after it must
  // stop the test, because skip is dereferenced below.
  auto* skip = dynamic_cast<CSkipToTimeCommand*>(copy.get());
  ASSERT_NE(skip, nullptr);
  EXPECT_NE(static_cast<void*>(skip), static_cast<void*>(command.get()));
  EXPECT_EQ(skip->time, 12.5);
}

TEST(PluginExtensions, AddsInLowerCaseWithoutDuplicates) {
  P<CPluginExtensions> list = createPluginExtensions();
  EXPECT_TRUE(list->add(lit("MP3")));
  EXPECT_FALSE(list->add(lit("mp3")));
  // An empty extension counts as an entry of its own, so the list ends with "mp3" and "".
  EXPECT_TRUE(list->add(lit("")));
  ASSERT_EQ(list->getCount(), 2);
  EXPECT_EQ(list->getExtension(0).toStdString(), "mp3");
  EXPECT_TRUE(list->getExtension(1).isEmpty());
}

TEST(PluginExtensions, ReadAppendsEntriesAsTheyStand) {
  P<CPluginExtensions> list = createPluginExtensions();
  list->add(lit("flac"));
  list->add(lit("ogg"));
  Bytes bytes = bytesOf(*list);
  EXPECT_EQ(bytes, (Bytes{2, 0, 0, 0, 4, 0, 0, 0, 'f', 'l', 'a', 'c', 3, 0, 0, 0, 'o', 'g', 'g'}));

  P<CPluginExtensions> target = createPluginExtensions();
  target->add(lit("wav"));
  ASSERT_TRUE(target->deserialize(dataStreamOf(bytes).get()));
  ASSERT_EQ(target->getCount(), 3);
  EXPECT_EQ(target->getExtension(0).toStdString(), "wav");
  EXPECT_EQ(target->getExtension(2).toStdString(), "ogg");

  // Read as it stands: neither lower-cased nor checked for duplicates.
  Bytes raw{2, 0, 0, 0, 3, 0, 0, 0, 'W', 'A', 'V', 3, 0, 0, 0, 'w', 'a', 'v'};
  ASSERT_TRUE(target->deserialize(dataStreamOf(raw).get()));
  EXPECT_EQ(target->getCount(), 5);
  EXPECT_EQ(target->getExtension(3).toStdString(), "WAV");
}

TEST(PluginExtensions, NegativeCountReadsNothing) {
  P<CPluginExtensions> list = createPluginExtensions();
  // The four bytes are -1 as a signed 32-bit count; reading still succeeds and adds no entry.
  ASSERT_TRUE(list->deserialize(dataStreamOf(Bytes{0xFF, 0xFF, 0xFF, 0xFF}).get()));
  EXPECT_EQ(list->getCount(), 0);
}

} // namespace
} // namespace qmx2::test

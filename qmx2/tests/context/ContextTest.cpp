/*
 * Checks the audio context, which holds flags, an option mask, plug-in names and settings per URI,
 * together with the base directories. The setters fill this state, the serialized record carries
 * most of it in a fixed order, and deserialize reads it into a context that may already hold
 * something. URI settings are found by group number and ASCII text of the URI, and each group has
 * its own size limit. The temporary suffix affects how extensions are cut but stays out of the
 * record.
 */
#include <gtest/gtest.h>

#include "qmx2/context/CBaseDirectories.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/log/ILogManager.h"
#include "support/QmxTestSupport.h"
#include "veko/system/ISystem.h"
#include "veko/uri/CURI.h"

namespace qmx2::test {
namespace {

using qmx2::audio::CQMXContextAudio;
using qmx2::audio::createContextAudio;

P<veko::IURI> uri(const char* text) { return veko::CURI::create(String::fromUTF8(text)); }

TEST(Context, NewContextHasItsDefaults) {
  P<qmx2::audio::IQMXContextAudio> c = createContextAudio();
  EXPECT_TRUE(c->getMemoryManager());
  EXPECT_TRUE(c->getLogManager());
  EXPECT_TRUE(c->getBaseDirectories());
  EXPECT_FALSE(c->getContextObject());
  EXPECT_TRUE(c->getContextFlag1());
  EXPECT_FALSE(c->getContextFlag2());
  EXPECT_FALSE(c->getContextFlag3());
  EXPECT_EQ(c->getOptionMask(), 0);
  EXPECT_EQ(c->getPluginNameCount(), 0);
  EXPECT_TRUE(c->getTempSuffix().isEmpty());
}

TEST(Context, NewContextRecordIsFifteenBytes) {
  P<qmx2::audio::IQMXContextAudio> c = createContextAudio();
  // The first flag is the single 1. After it come the second flag, 8 bytes of mask, the third
  // flag, and two 2-byte counts for plug-in names and groups: 1 + 1 + 8 + 1 + 2 + 2 = 15.
  EXPECT_EQ(bytesOf(*c), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Context, RecordHoldsFlagsMaskNamesAndGroupsInOrder) {
  P<qmx2::audio::IQMXContextAudio> c = createContextAudio();
  c->setContextFlag1(false);
  c->setContextFlag2(true);
  c->setContextFlag3(true);
  c->setOptionMask(0x313C8);
  c->addPluginName(lit("qmx2_wav"));
  // Group 5 is filled before group 2, and b before a, so that insertion order and written order
  // differ.
  c->setUriSetting(5, *uri("file:///b.mp3"), lit("x"));
  c->setUriSetting(5, *uri("file:///a.mp3"), lit("y"));
  c->setUriSetting(2, *uri("file:///c.wav"), lit("z"));
  c->setTempSuffix(lit("kvtemp"));

  Bytes expected{0, 1};
  appendLE(expected, 0x313C8, 8);
  // The third flag follows the mask and does not stand with the other two.
  expected.push_back(1);
  // Appends a string as it stands in the record: a 4-byte length, then the bytes without a
  // terminator.
  auto text = [&expected](const std::string& s) {
    appendLE(expected, s.size(), 4);
    expected.insert(expected.end(), s.begin(), s.end());
  };
  appendLE(expected, 1, 2);
  text("qmx2_wav");
  // Counts the groups. Each group then has a 4-byte number, a 2-byte count of settings and the
  // pairs of URI and value.
  appendLE(expected, 2, 2);
  appendLE(expected, 2, 4);
  appendLE(expected, 1, 2);
  text("file:///c.wav");
  text("z");
  // Groups come in ascending number and, within group 5, URIs in text order, so the same settings
  // give the same bytes whatever order they were made in.
  appendLE(expected, 5, 4);
  appendLE(expected, 2, 2);
  text("file:///a.mp3");
  text("y");
  text("file:///b.mp3");
  text("x");
  EXPECT_EQ(bytesOf(*c), expected);

  // Read back into a context that already names a plug-in: names append.
  P<qmx2::audio::IQMXContextAudio> d = createContextAudio();
  d->addPluginName(lit("qmx2_ape"));
  ASSERT_TRUE(d->deserialize(dataStreamOf(expected).get()));
  ASSERT_EQ(d->getPluginNameCount(), 2);
  EXPECT_EQ(d->getPluginNameAt(0).toStdString(), "qmx2_ape");
  EXPECT_EQ(d->getPluginNameAt(1).toStdString(), "qmx2_wav");
  // Unlike the names, flags and mask are replaced by the values read.
  EXPECT_FALSE(d->getContextFlag1());
  EXPECT_TRUE(d->getContextFlag3());
  EXPECT_EQ(d->getOptionMask(), 0x313C8);
  EXPECT_EQ(d->getUriSetting(5, *uri("file:///a.mp3")).toStdString(), "y");
  EXPECT_TRUE(d->getTempSuffix().isEmpty()) << "the suffix is not part of the record";
}

TEST(Context, UriSettingsByGroupAndAsciiText) {
  P<qmx2::audio::IQMXContextAudio> c = createContextAudio();
  EXPECT_TRUE(c->getUriSetting(5, *uri("file:///a.mp3")).isEmpty());
  c->setUriSetting(5, *uri("file:///a.mp3"), lit("qmx2_wav"));
  EXPECT_EQ(c->getUriSetting(5, *uri("file:///a.mp3")).toStdString(), "qmx2_wav");
  // The group is part of the key: the same URI has no value in group 6, and a missing setting
  // reads as an empty string.
  EXPECT_TRUE(c->getUriSetting(6, *uri("file:///a.mp3")).isEmpty());
  c->setUriSetting(5, *uri("file:///a.mp3"), lit("qmx2_ape"));
  EXPECT_EQ(c->getUriSetting(5, *uri("file:///a.mp3")).toStdString(), "qmx2_ape");
  // The key is the ASCII text: the same URI written with escapes is found.
  c->setUriSetting(5, *uri("file:///M\xC3\xBCll.wav"), lit("u"));
  EXPECT_EQ(c->getUriSetting(5, *uri("file:///M%C3%BCll.wav")).toStdString(), "u");
}

TEST(Context, EachGroupKeepsItsNewestSettings) {
  CQMXContextAudio c;
  // Ten more URIs than a group can hold, so ten settings have to go.
  const int total = static_cast<int>(CQMXContextAudio::MaxSettingsPerGroup) + 10;
  for (int i = 0; i < total; ++i) {
    c.setUriSetting(2, *uri(("file:///" + std::to_string(i) + ".mp3").c_str()), lit("p"));
    // Setting 0.mp3 again makes it newer than 1.mp3 to 1000.mp3. The ten that are dropped are
    // therefore 1 to 10, and 11 is the oldest one kept.
    if (i == 1000) c.setUriSetting(2, *uri("file:///0.mp3"), lit("again"));
  }
  // The limit counts per group, so this entry neither pushes out anything in group 2 nor shares
  // the fate of 1.mp3 there.
  c.setUriSetting(3, *uri("file:///1.mp3"), lit("other group"));
  EXPECT_EQ(c.getUriSetting(2, *uri("file:///0.mp3")).toStdString(), "again") << "set again, so among the newest";
  EXPECT_TRUE(c.getUriSetting(2, *uri("file:///1.mp3")).isEmpty()) << "the oldest went";
  EXPECT_TRUE(c.getUriSetting(2, *uri("file:///10.mp3")).isEmpty());
  EXPECT_FALSE(c.getUriSetting(2, *uri("file:///11.mp3")).isEmpty());
  EXPECT_FALSE(c.getUriSetting(2, *uri(("file:///" + std::to_string(total - 1) + ".mp3").c_str())).isEmpty());
  EXPECT_EQ(c.getUriSetting(3, *uri("file:///1.mp3")).toStdString(), "other group");
}

TEST(Context, UriExtensionWithAndWithoutTheSuffix) {
  P<qmx2::audio::IQMXContextAudio> c = createContextAudio();
  // Without a suffix set, everything from the dot on is the extension.
  EXPECT_EQ(c->getUriExtension(*uri("file:///music/song.mp3kvtemp")).toStdString(), ".mp3kvtemp");
  c->setTempSuffix(lit("kvtemp"));
  EXPECT_EQ(c->getUriExtension(*uri("file:///music/song.mp3kvtemp")).toStdString(), ".mp3");
  EXPECT_EQ(c->getUriExtension(*uri("file:///music/song.mp3")).toStdString(), ".mp3");
  EXPECT_EQ(c->getUriExtension(*uri("file:///music/song.mp3KVTEMP")).toStdString(), ".mp3KVTEMP")
      << "the suffix is cut only as written";
  EXPECT_TRUE(c->getUriExtension(*uri("file:///music/song")).isEmpty());
}

// The stored mask has 64 bits and the one asked for has 32, so a negative question is widened with
// its sign.
struct OptionCase {
  int64_t optionMask;
  int32_t mask;
  bool expected;
};

class HasOptions : public ::testing::TestWithParam<OptionCase> {};

// hasOptions is true when every bit asked for is set, so a mask of 0 is true even for an empty
// option mask.
TEST_P(HasOptions, EveryBitOfTheWidenedMask) {
  P<qmx2::audio::IQMXContextAudio> c = createContextAudio();
  c->setOptionMask(GetParam().optionMask);
  EXPECT_EQ(c->hasOptions(GetParam().mask), GetParam().expected);
}

// 0x20 fails because that bit is clear in 0x313C8. Widened, -8 becomes 0xFFFFFFFFFFFFFFF8, so
// 0xFFFFFFF8 alone lacks the upper 32 bits and fails, while the value with those bits set passes.
INSTANTIATE_TEST_SUITE_P(Masks, HasOptions,
                         ::testing::Values(OptionCase{0x313C8, 0x3C8, true}, OptionCase{0x313C8, 0x20, false},
                                           OptionCase{0x313C8, 0, true}, OptionCase{0, 0, true},
                                           OptionCase{0x313C8, -8, false},
                                           OptionCase{static_cast<int64_t>(0xFFFFFFFF00000000ull) | 0xFFFFFFF8, -8,
                                                      true},
                                           OptionCase{0xFFFFFFF8, -8, false}));

TEST(Context, PluginNamesAndObjectSlot) {
  P<qmx2::audio::IQMXContextAudio> c = createContextAudio();
  c->addPluginName(lit("a"));
  c->addPluginName(lit("b"));
  EXPECT_EQ(c->getPluginNameAt(1).toStdString(), "b");
  // With two names the valid indexes are 0 and 1; an index equal to the count throws.
  EXPECT_THROW(c->getPluginNameAt(2), veko::CException);
  c->clearPluginNames();
  EXPECT_EQ(c->getPluginNameCount(), 0);
  P<veko::IURI> object = uri("file:///x");
  c->setContextObject(object.get());
  // Compares identity, not content: the slot returns the very object that was set. The cast brings
  // both sides to the same base pointer.
  EXPECT_EQ(c->getContextObject().get(), static_cast<veko::IBase*>(object.get()));
  c->setContextObject(nullptr);
  EXPECT_FALSE(c->getContextObject());
  // Null is accepted and switches the log manager off, so users of the context have to check it.
  c->setLogManager(nullptr);
  EXPECT_FALSE(c->getLogManager());
}

TEST(BaseDirectories, TempFolderOfTheSystemAndCopiesOfTheRest) {
  qmx2::common::CBaseDirectories dirs;
  P<veko::IURI> temp = veko::getSystem()->getTempFolder();
  ASSERT_TRUE(dirs.getTempFolder());
  EXPECT_TRUE(dirs.getTempFolder()->equals(*temp));
  EXPECT_FALSE(dirs.getSecondFolder());
  EXPECT_FALSE(dirs.getThirdFolder());
  EXPECT_FALSE(dirs.getFourthFolder());
  P<veko::IURI> folder = uri("file:///data/one/");
  dirs.setSecondFolder(*folder);
  // Neither work on the caller's URI nor pointing the variable at another one may change the
  // folder stored above.
  folder->resolve(*uri("file:///elsewhere/"));
  folder = uri("file:///changed/");
  EXPECT_EQ(dirs.getSecondFolder()->toASCIIString().toStdString(), "file:///data/one/");
}

} // namespace
} // namespace qmx2::test

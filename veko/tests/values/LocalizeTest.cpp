/*
 * Checks the order in which a text lookup is answered: the localizer's own text first, then its
 * fallback's, then the default the caller passed. Each fixture test works on a new
 * CStringLocalizer, so its texts stay within that test. The last test uses the one localizer
 * shared by the whole process, which the free localize() functions ask, and so has to empty it
 * again at the end.
 */
#include <gtest/gtest.h>

#include "veko/text/CStringLocalizer.h"
#include "veko/text/Localize.h"

namespace veko::test {

namespace {

String s(const char* t) { return String::fromLatin1(t); }

class LocalizerTest : public ::testing::Test {
protected:
  P<CStringLocalizer> localizer = makeP<CStringLocalizer>();
};

} // namespace

TEST_F(LocalizerTest, MissingKeyGivesTheDefault) {
  EXPECT_EQ(localizer->localize(s("a.b.c"), s("Default")).toStdString(), "Default");
}

TEST_F(LocalizerTest, StoredTextIsFoundByTheExactKey) {
  localizer->setText(s("a.b.c"), s("Text"));
  EXPECT_EQ(localizer->localize(s("a.b.c"), s("Default")).toStdString(), "Text");
  // Keys are compared with case, so "A.B.C" misses the stored "a.b.c" and the default comes back.
  EXPECT_EQ(localizer->localize(s("A.B.C"), s("Default")).toStdString(), "Default");
  localizer->setText(s("a.b.c"), s("Second"));
  EXPECT_EQ(localizer->localize(s("a.b.c"), s("Default")).toStdString(), "Second");
  // The same key in another encoding is the same key.
  EXPECT_EQ(localizer->localize(String::fromUTF8("a.b.c"), s("Default")).toStdString(), "Second");
}

// An empty string counts as a translation and suppresses the default, while a null String stored
// under a key is answered like a key that was not set.
TEST_F(LocalizerTest, EmptyTextIsATextButNullReadsAsMissing) {
  localizer->setText(s("empty"), s(""));
  localizer->setText(s("null"), String());
  String empty = localizer->localize(s("empty"), s("Default"));
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.isNull());
  EXPECT_EQ(localizer->localize(s("null"), s("Default")).toStdString(), "Default");
}

TEST_F(LocalizerTest, FallbackAnswersForKeysThisOneLacks) {
  P<CStringLocalizer> fallback = makeP<CStringLocalizer>();
  fallback->setText(s("x.y"), s("From fallback"));
  fallback->setText(s("both"), s("Fallback's"));
  localizer->setText(s("both"), s("Own"));
  localizer->setFallback(fallback);
  EXPECT_EQ(localizer->localize(s("x.y"), s("Default")).toStdString(), "From fallback");
  EXPECT_EQ(localizer->localize(s("both"), s("Default")).toStdString(), "Own");
  EXPECT_EQ(localizer->localize(s("neither"), s("Default")).toStdString(), "Default");
  // Passing null detaches the fallback. "x.y" was only ever stored there, so the lookup reaches
  // the default again.
  localizer->setFallback(nullptr);
  EXPECT_EQ(localizer->localize(s("x.y"), s("Default")).toStdString(), "Default");
}

TEST_F(LocalizerTest, ClearRemovesEveryText) {
  localizer->setText(s("k"), s("v"));
  localizer->clear();
  EXPECT_EQ(localizer->localize(s("k"), s("Default")).toStdString(), "Default");
}

TEST(LocalizeTest, FreeFunctionAsksTheProcessWideLocalizer) {
  P<IStringLocalizer> shared = getStringLocalizer();
  ASSERT_TRUE(shared);
  EXPECT_EQ(getStringLocalizer().get(), shared.get());
  // This relies on the key being unset in the shared localizer at this point.
  EXPECT_EQ(localize("test.localize.key", "English").toStdString(), "English");
  shared->setText(s("test.localize.key"), String::fromUTF8("Deutsch \xC3\xBC"));
  EXPECT_EQ(localize("test.localize.key", "English").toStdString(), "Deutsch \xC3\xBC");
  EXPECT_EQ(localize(s("test.localize.key"), s("English")).toStdString(), "Deutsch \xC3\xBC");
  // Latin-1 defaults keep their characters.
  EXPECT_EQ(localize("test.localize.other", "caf\xE9").toStdString(), "caf\xC3\xA9");
  // The shared localizer outlives this test, so without clearing it the German text would still
  // answer for the key in tests that run later in the same process.
  shared->clear();
  EXPECT_EQ(localize("test.localize.key", "English").toStdString(), "English");
}

} // namespace veko::test

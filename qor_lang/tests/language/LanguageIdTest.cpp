/*
 * Checks how language tags are parsed, printed and compared, and then that the manager is shared.
 * The manager test changes process-wide state, which it expects to be unset when it begins.
 */
#include <gtest/gtest.h>

#include "qor_lang_manager/CLanguageManager.h"
#include "qor_lang_manager/SLanguageId.h"

namespace {

using qor_lang::SLanguageId;

SLanguageId idOf(const char* tag) { return SLanguageId(veko::String::fromLatin1(tag), SLanguageId::Mode::LanguageAndCountry); }

TEST(LanguageId, TagsOfLanguageAndCountry) {
  // The accepted rows mix letter case and the two- and three-letter forms. The rejected ones have
  // the bibliographic "ger", no dash or two, an empty part, or a code that is not in the tables.
  const struct {
    const char* tag;
    bool valid;
    const char* code3;
    const char* country;
  } cases[] = {{"de-DE", true, "deu", "DE"}, {"EN-us", true, "eng", "US"}, {"deu-AT", true, "deu", "AT"},
               {"fra-ca", true, "fra", "CA"},  {"ger-DE", false, "", ""},     {"de", false, "", ""},
               {"de-DE-x", false, "", ""},    {"", false, "", ""},           {"xx-DE", false, "", ""},
               {"de-XX", false, "", ""},      {"-DE", false, "", ""}};
  for (auto& c : cases) {
    SLanguageId id = idOf(c.tag);
    EXPECT_EQ(c.valid, id.valid) << c.tag;
    if (c.valid) {
      EXPECT_EQ(c.code3, id.languageCode3) << c.tag;
      EXPECT_EQ(c.country, id.countryCode) << c.tag;
    }
  }
}

TEST(LanguageId, TagJoinsLanguageAndCountry) {
  EXPECT_EQ("ja-JP", idOf("ja-jp").toTag().toStdString());
  // Three-letter input still gives the two-letter code where there is one.
  EXPECT_EQ("de-AT", idOf("deu-AT").toTag().toStdString());
  EXPECT_EQ("", SLanguageId().toTag().toStdString());
  // A language without a two-letter code keeps its three letters.
  EXPECT_EQ("haw-US", idOf("haw-US").toTag().toStdString());
  // Parsing never gives a valid language without a country, so the country is cleared by hand to
  // reach the branch that prints the language alone.
  SLanguageId languageOnly = idOf("ja-JP");
  languageOnly.countryCode.clear();
  EXPECT_EQ("ja", languageOnly.toTag().toStdString());
}

TEST(LanguageManager, KeepsTheCurrentLanguageForEveryCaller) {
  auto manager = qor_lang::getLanguageManager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager.get(), qor_lang::getLanguageManager().get());
  // This holds only while nothing earlier in the process has set a language.
  EXPECT_FALSE(manager->getCurrentLanguage().valid);
  manager->setCurrentLanguage(idOf("ja-JP"));
  EXPECT_EQ("ja-JP", qor_lang::getLanguageManager()->getCurrentLanguage().toTag().toStdString());
  // Both sides hold the codes in table spelling, so the letter case of the input makes no
  // difference.
  EXPECT_TRUE(qor_lang::getLanguageManager()->getCurrentLanguage() == idOf("JA-jp"));
}

} // namespace

/*
 * Exercises the reading of language packs from disk, the choice of the current language and the
 * texts that follow from it. The fixture writes small pack files into a temporary folder, one
 * subfolder for each module; addLanguagePack() reads them, and after setCurrentLanguage()
 * translateText() finds their values by key. Packs and localizer are shared by the process, so the
 * fixture clears them around its tests. The remaining tests cover the system language taken from
 * the environment and the conversions between wx, UTF-8 and JSON texts.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ced/text/CLanguagePacks.h"
#include "ced/text/Texts.h"
#include "qor_lang_manager/CLanguageManager.h"
#include "support/WxTestSupport.h"
#include "veko/text/IStringLocalizer.h"

namespace {

namespace fs = std::filesystem;

std::string s(const wxString& text) { return text.utf8_string(); }

// Builds the id from language and country together, so de-de is compared with its country and not
// as plain German.
qor_lang::SLanguageId language(const char* tag) {
  return qor_lang::SLanguageId(veko::String::fromUTF8(tag), qor_lang::SLanguageId::Mode::LanguageAndCountry);
}

class CedLanguagePacks : public ::testing::Test {
protected:
  CedLanguagePacks() {
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ced-lang-XXXXXX";
    root = ::mkdtemp(pattern);
    // A module that is already known is not read again. One left by an earlier test would make
    // this test's files go unnoticed.
    ced::CLanguagePacks::getInstance()->clear();
  }
  ~CedLanguagePacks() override {
    ced::CLanguagePacks::getInstance()->clear();
    // The language set by a test must not go on translating texts in the next one.
    veko::getStringLocalizer()->clear();
    fs::remove_all(root);
  }
  void write(const std::string& module, const std::string& file, const std::string& text) {
    fs::create_directories(root / module);
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // pack is read.
    std::ofstream(root / module / file) << text;
  }
  wxString folder() const { return wxString::FromUTF8(root.string()); }

  fs::path root;
};

// Five files go into covereditor but only two count: the tag must name a known language, the
// content must be XML and the extension must be qorlang. A bad file is passed over without
// spoiling the others.
TEST_F(CedLanguagePacks, ReadsTheModulesPacksAndSkipsWhatIsNoPack) {
  write("covereditor", "de-de.qorlang",
        "<qorlang native-language=\"Deutsch\" native-country=\"Deutschland\" comment=\"c\">"
        "<text key=\"ced.A\" value=\"Eins\"/></qorlang>");
  write("covereditor", "fr-fr.qorlang", "<qorlang/>");
  write("covereditor", "xx-yy.qorlang", "<qorlang/>");     // no language of that tag
  write("covereditor", "it-it.qorlang", "not xml");        // no pack
  write("covereditor", "es-es.txt", "<qorlang/>");         // not a pack file
  write("graphics", "de-de.qorlang", "<qorlang><text key=\"graphics.B\" value=\"Zwei\"/></qorlang>");

  veko::P<ced::CLanguagePacks> packs = ced::CLanguagePacks::getInstance();
  // Module names ignore case: the folder is written in lower case, and the count is the same for
  // each spelling.
  packs->addLanguagePack(folder(), "CoverEditor");
  packs->addLanguagePack(folder(), "graphics");
  ASSERT_EQ(packs->getLanguagePackCount("covereditor"), 2u);
  EXPECT_EQ(packs->getLanguagePackCount("COVEREDITOR"), 2u);
  const ced::SLanguagePack* german = packs->getLanguagePack("covereditor", 0);
  ASSERT_NE(german, nullptr);
  // The file holds no English names, so these come from the tag in its name; the native ones come
  // from its attributes.
  EXPECT_EQ(s(german->englishLanguage), "German");
  EXPECT_EQ(s(german->englishCountry), "Germany");
  EXPECT_EQ(s(german->nativeLanguage), "Deutsch");
  EXPECT_EQ(s(german->comment), "c");
  // Without native names the English ones stand in.
  EXPECT_EQ(s(packs->getLanguagePack("covereditor", 1)->nativeLanguage), "French");
  // One past the last index gives null, as does an unknown module. Callers have to test the
  // pointer.
  EXPECT_EQ(packs->getLanguagePack("covereditor", 2), nullptr);
  EXPECT_EQ(packs->getLanguagePack("unknown", 0), nullptr);
  EXPECT_EQ(packs->getLanguagePackCount("unknown"), 0u);

  // A module already known is not read again.
  write("covereditor", "nl-nl.qorlang", "<qorlang/>");
  packs->addLanguagePack(folder(), "covereditor");
  EXPECT_EQ(packs->getLanguagePackCount("covereditor"), 2u);

  // One call switches the language for both modules, so keys from either pack are found
  // afterwards.
  packs->setCurrentLanguage(language("de-de"));
  EXPECT_TRUE(qor_lang::getLanguageManager()->getCurrentLanguage() == language("de-de"));
  EXPECT_EQ(s(ced::translateText("ced.A", "One")), "Eins");
  EXPECT_EQ(s(ced::translateText("graphics.B", "Two")), "Zwei");
  // No pack has this key, so the text passed by the caller is returned.
  EXPECT_EQ(s(ced::translateText("ced.C", "Three")), "Three");
}

// wx's reader makes characters of a file's bytes in the encoding it names,
// some beyond Unicode; wx's own conversions assert on those. The pack reads
// with U+FFFD in their place, its texts and names all code points.
TEST_F(CedLanguagePacks, CharactersBeyondUnicodeReadAsTheReplacementCharacter) {
  write("covereditor", "de-de.qorlang",
        "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?><qorlang native-language=\"\x82\xa0\x80\xfd\xfe\xff\">"
        "<text key=\"k\" value=\"\x81\x40\xa0\xfd\xfe\xff\x80\"/></qorlang>");
  veko::P<ced::CLanguagePacks> packs = ced::CLanguagePacks::getInstance();
  packs->addLanguagePack(folder(), "covereditor");
  ASSERT_EQ(packs->getLanguagePackCount("covereditor"), 1u);
  const ced::SLanguagePack* pack = packs->getLanguagePack("covereditor", 0);
  // Accepts values up to 0x10FFFF outside the surrogate range 0xD800 to 0xDFFF. The replacement
  // character 0xFFFD lies within these bounds and passes.
  auto onlyCodePoints = [](const wxString& text) {
    for (wxUniChar c : text)
      if (c.GetValue() > 0x10FFFF || (c.GetValue() >= 0xD800 && c.GetValue() <= 0xDFFF)) return false;
    return true;
  };
  EXPECT_TRUE(onlyCodePoints(pack->nativeLanguage));
  // An empty text would pass the loop above without a single character being looked at.
  EXPECT_FALSE(pack->nativeLanguage.empty());
  ASSERT_EQ(pack->texts.size(), 1u);
  const veko::String& text = pack->texts.begin()->second;
  EXPECT_FALSE(text.isEmpty());
  // The way to wx and back must lose nothing, which holds only if the text was already cleaned up
  // on reading.
  EXPECT_EQ(ced::fromWxString(ced::toWxString(text)), text);
}

// The first variable that is not empty decides, in the order LC_ALL, LC_MESSAGES, LANG.
TEST_F(CedLanguagePacks, SystemLanguageFromTheMessagesLocale) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* tag;
  };
  // Encoding and modifier are cut off and the underscore becomes a dash: fr_FR.UTF-8@euro gives
  // fr-FR. The C locale and a wholly empty environment both fall back to en-US.
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de-DE"},
      {"", "fr_FR.UTF-8@euro", "de_DE.UTF-8", "fr-FR"},
      {"it_IT", "fr_FR", "de_DE", "it-IT"},
      {"", "", "C", "en-US"},
      {"", "", "", "en-US"},
  };
  for (const Case& c : cases) {
    // The three settings live for one pass of the loop, so a row does not inherit values from the
    // row before.
    wxtest::ScopedEnv all("LC_ALL", c.all);
    wxtest::ScopedEnv messages("LC_MESSAGES", c.messages);
    wxtest::ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(ced::CLanguagePacks::getSystemLanguage().toTag().toStdString(), c.tag) << c.lang;
  }
}

// Empty input and broken input differ: an empty text parses to null, while malformed JSON throws.
// A caller has to be ready for both.
TEST(CedTexts, JsonAndWxTexts) {
  EXPECT_EQ(s(ced::toWxString(veko::String::fromUTF8("\xC3\xA4 b"))), "\xC3\xA4 b");
  EXPECT_EQ(ced::fromWxString(wxString::FromUTF8("\xC3\xA4")).toStdString(), "\xC3\xA4");
  EXPECT_NE(ced::parseJson(veko::String::fromUTF8("{\"a\": 1}")), nullptr);
  EXPECT_EQ(ced::parseJson(veko::String()), nullptr);
  EXPECT_ANY_THROW(ced::parseJson(veko::String::fromUTF8("{\"a\": }")));
}

} // namespace

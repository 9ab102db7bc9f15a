#include "support/TrackwrightTestSupport.h"
#include "trackwright/app/CApp.h"
#include "trackwright/lang/SLanguageId.h"

namespace {

using namespace twtest;
using qor_lang::SLanguageId;

TEST(LanguageId, TagsOfLanguageAndCountry) {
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
    SLanguageId id(veko::String::fromLatin1(c.tag), SLanguageId::Mode::LanguageAndCountry);
    EXPECT_EQ(c.valid, id.valid) << c.tag;
    if (c.valid) {
      EXPECT_EQ(c.code3, id.languageCode3) << c.tag;
      EXPECT_EQ(c.country, id.countryCode) << c.tag;
    }
  }
}

class LanguageExport : public StartedLibrary {};

TEST_F(LanguageExport, SetsAValidTagAndKeepsTheLanguageForAnUnknownOne) {
  std::u16string good = wide("en-GB"), bad = wide("en-GB-x");
  TRACKWRIGHT_SetLanguageID(good.c_str());
  EXPECT_EQ("GB", trackwright::currentApp()->getLanguageId().countryCode);
  TRACKWRIGHT_SetLanguageID(bad.c_str());
  TRACKWRIGHT_SetLanguageID(nullptr);
  EXPECT_EQ("GB", trackwright::currentApp()->getLanguageId().countryCode);
  EXPECT_EQ("<null>", lastErrorType());
}

} // namespace

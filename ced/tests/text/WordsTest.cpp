/*
 * Checks the fixed words, display names and numbers that the ced text functions convert between,
 * mostly by running small tables of cases through them. Item types and target types give different
 * numbers to the same word, so each has a table of its own. Reading a word gives zero when nothing
 * matches, while some lookups of a number throw a CWXError, whose message errorOf turns into a
 * plain string to compare. The last test covers which item types go with which target on which
 * medium.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ced/text/Words.h"
#include "support/WxTestSupport.h"
#include "veko/text/IStringLocalizer.h"
#include "wxutil/CWXError.h"

namespace {

// Runs during static initialisation, so the environment is registered before the first test
// starts. Google Test takes ownership of the object, which is why nothing here deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::ConsoleWx);

std::string s(const wxString& text) { return text.utf8_string(); }

// Catches CWXError alone; another exception passes through and fails the test. A call that throws
// nothing gives "(no error)", so a missing exception shows up as a readable mismatch.
std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const wxutil::CWXError& e) {
    return s(e.getWxMessage());
  }
  return "(no error)";
}

struct WordCase {
  int value;
  const char* word;
  const char* display;
};

TEST(CedWords, ItemTypesRoundTripAndUnknown) {
  // 7 and -1 lie just outside the valid range 0..6 on either side. Both give the word for unknown
  // instead of an exception.
  const WordCase cases[] = {
      {0, "dvd-case", "DVD Case"},       {1, "booklet", "DVD Booklet"},
      {2, "slim-case", "Slim Case"},     {3, "jewel-case-front", "Jewel Case (Front)"},
      {4, "jewel-case-back", "Jewel Case (Back)"}, {5, "disc", "Disc"},
      {6, "blu-ray-case", "Blu-ray Case"}, {7, "unknown", "Unknown"},
      {-1, "unknown", "Unknown"},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(s(ced::itemTypeToString(c.value)), c.word);
    EXPECT_EQ(s(ced::getItemTypeDisplayName(c.value)), c.display);
    // The rows outside 0..6 are not read back, because "unknown" reads as 0 and not as 7 or -1.
    if (c.value >= 0 && c.value <= 6) {
      EXPECT_EQ(ced::itemTypeFromString(c.word), c.value);
    }
  }
}

TEST(CedWords, TargetTypesAreOrderedUnlikeItemTypes) {
  const WordCase cases[] = {
      {0, "dvd-case", "DVD Case"},     {1, "booklet", "DVD Booklet"}, {2, "slim-case", "Slim Case"},
      {3, "jewel-case", "Jewel Case"}, {4, "blu-ray-case", "Blu-ray Case"}, {5, "disc", "Disc"},
      {6, "unknown", "Unknown"},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(s(ced::targetTypeToString(c.value)), c.word);
    EXPECT_EQ(s(ced::getTargetTypeDisplayName(c.value)), c.display);
    // 6 is the first number past the targets, and its word would read back as 0.
    if (c.value <= 5) {
      EXPECT_EQ(ced::targetTypeFromString(c.word), c.value);
    }
  }
  // The same word has two numbers: "blu-ray-case" is 4 as a target and 6 as an item, while 4 as an
  // item is "jewel-case-back". Both kinds are accepted as plain ints, so the compiler does not
  // notice a mix-up.
  EXPECT_EQ(ced::targetTypeFromString("blu-ray-case"), 4);
  EXPECT_EQ(ced::itemTypeFromString("blu-ray-case"), 6);
  EXPECT_EQ(s(ced::targetTypeToString(4)), "blu-ray-case");
  EXPECT_EQ(s(ced::itemTypeToString(4)), "jewel-case-back");
}

TEST(CedWords, FromWordIgnoresCaseAndGivesZeroForNoWord) {
  EXPECT_EQ(ced::itemTypeFromString("DVD-CASE"), 0);
  EXPECT_EQ(ced::targetTypeFromString("DVD-Case"), 0);
  EXPECT_EQ(ced::targetTypeFromString("jewel-case"), 3);
  // The plain word exists for targets only. Items split it into front and back, so here it matches
  // nothing and gives 0.
  EXPECT_EQ(ced::itemTypeFromString("jewel-case"), 0);
  EXPECT_EQ(ced::itemTypeFromString("Blu-Ray-Case"), 6);
  EXPECT_EQ(ced::mediaTypeFromString("LightScribe"), 3);
  EXPECT_EQ(ced::contentTypeFromString("VIDEO"), 2);
  // Zero is also the number of a real type, such as "dvd-case" or "audio", so the result alone
  // cannot tell a match from a miss. "dvd" shows that a beginning is not enough, and " disc" that
  // spaces are not trimmed.
  for (const char* text : {"", "unknown", "dvd", " disc"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ced::itemTypeFromString(text), 0);
    EXPECT_EQ(ced::targetTypeFromString(text), 0);
    EXPECT_EQ(ced::mediaTypeFromString(text), 0);
    EXPECT_EQ(ced::contentTypeFromString(text), 0);
  }
  // These answer what the zero above leaves open: whether the text is a word of the list at all.
  EXPECT_TRUE(ced::isContentTypeString("Backup"));
  EXPECT_FALSE(ced::isContentTypeString("unknown"));
  EXPECT_TRUE(ced::isTargetTypeString("JEWEL-CASE"));
  EXPECT_FALSE(ced::isTargetTypeString("jewel-case-front"));
}

TEST(CedWords, ContentAndMediaTypes) {
  const WordCase content[] = {{0, "audio", "Music"}, {1, "data", "Data"}, {2, "video", "Video"}, {3, "backup", "Backup"}};
  for (const WordCase& c : content) {
    EXPECT_EQ(s(ced::contentTypeToString(c.value)), c.word);
    EXPECT_EQ(s(ced::getContentTypeDisplayName(c.value)), c.display);
  }
  const WordCase media[] = {{0, "paper", "Sheet of paper"},
                            {1, "label", "Label/Insert"},
                            {2, "disc", "CD/DVD/Blu-ray disc"},
                            {3, "lightscribe", "LightScribe"}};
  for (const WordCase& c : media) {
    EXPECT_EQ(s(ced::mediaTypeToString(c.value)), c.word);
    EXPECT_EQ(s(ced::getMediaTypeDisplayName(c.value)), c.display);
  }
  // The word for a number past the table is "unknown", whereas the display name of the same number
  // throws.
  EXPECT_EQ(s(ced::mediaTypeToString(4)), "unknown");
}

TEST(CedWords, ValuesOutsideTheThrowingTablesRaiseTheirMessages) {
  EXPECT_EQ(errorOf([] { ced::getContentTypeDisplayName(4); }), "ContentTypeToStr. Unknwown content item type:");
  EXPECT_EQ(errorOf([] { ced::contentTypeToString(-1); }), "ContentTypeToXml. Unknwown content item type:");
  // 5 is a gap inside the data types, between 4 and 6, and throws just as 7 does past the end.
  EXPECT_EQ(errorOf([] { ced::getDataTypeDisplayName(5); }), "DataTypeToStr. Unknwown data type:");
  EXPECT_EQ(errorOf([] { ced::getDataTypeDisplayName(7); }), "DataTypeToStr. Unknwown data type:");
  // Dimensions count from 1, so 0 is already outside, like 9 past the last one.
  EXPECT_EQ(errorOf([] { ced::getDimensionDisplayName(0); }), "DimensionToStr. Unknwown data type:");
  EXPECT_EQ(errorOf([] { ced::getDimensionDisplayName(9); }), "DimensionToStr. Unknwown data type:");
  EXPECT_EQ(errorOf([] { ced::getMediaTypeDisplayName(4); }), "MediaTypeToStr. Unknwown media type:");
}

TEST(CedWords, DataTypeAndDimensionNames) {
  // 3 and 4 share the name "Filename", so a name cannot be turned back into one number. 5 is left
  // out because it throws.
  const std::pair<int, const char*> data[] = {{0, "Size"},     {1, "Duration (Minutes)"}, {2, "Title"},
                                              {3, "Filename"}, {4, "Filename"},           {6, "Performer"}};
  for (const auto& [value, name] : data) EXPECT_EQ(s(ced::getDataTypeDisplayName(value)), name) << value;
  const std::pair<int, const char*> dimensions[] = {
      {1, "Outer Diameter"}, {2, "Inner Diameter"}, {3, "Distance from top"}, {4, "Distance from left"},
      {5, "Width"},          {6, "Height"},         {7, "Width (Fold)"},      {8, "Background Overlap"}};
  for (const auto& [value, name] : dimensions) EXPECT_EQ(s(ced::getDimensionDisplayName(value)), name) << value;
}

TEST(CedWords, DisplayNamesComeFromTheLocalizer) {
  veko::getStringLocalizer()->setText(veko::String::fromUTF8("ced.ItemType.Disc"),
                                      veko::String::fromUTF8("Scheibe \xC3\xA4"));
  // The text set under the key wins over the built-in name, and its two-byte UTF-8 letter comes
  // through unchanged.
  EXPECT_EQ(s(ced::getItemTypeDisplayName(ced::ItemDisc)), "Scheibe \xC3\xA4");
  // Brings the built-in name back. A text left in the localizer would also reach other tests in
  // this program that expect "Disc".
  veko::getStringLocalizer()->clear();
  EXPECT_EQ(s(ced::getItemTypeDisplayName(ced::ItemDisc)), "Disc");
}

TEST(CedWords, OrientationAndImageLoadOptions) {
  EXPECT_EQ(s(ced::orientationToString(1)), "Portrait");
  EXPECT_EQ(s(ced::orientationToString(2)), "Landscape");
  EXPECT_EQ(s(ced::orientationToString(0)), "unknown");
  EXPECT_EQ(s(ced::getOrientationDisplayName(2)), "Landscape");
  EXPECT_EQ(s(ced::getOrientationDisplayName(3)), "unknown");
  EXPECT_EQ(ced::orientationFromString("PORTRAIT"), 1);
  EXPECT_EQ(ced::orientationFromString("landscape"), 2);
  // A word that is neither orientation reads as landscape, 2, unlike the type words, which fall
  // back to 0.
  EXPECT_EQ(ced::orientationFromString("anything"), 2);
  EXPECT_EQ(s(ced::imageLoadOptionToString(0)), "load-images");
  EXPECT_EQ(s(ced::imageLoadOptionToString(1)), "load-background");
  EXPECT_EQ(s(ced::imageLoadOptionToString(2)), "default");
  EXPECT_EQ(s(ced::imageLoadOptionToString(7)), "default");
}

// Which item types each target takes, as masks over item types 0..6.
TEST(CedWords, ItemsTargetsAndMedia) {
  // Builds one character per item type, item 0 first. The loop runs to 7, one past the last item
  // type, so the eighth character also checks that an unknown item is refused.
  auto mask = [](const std::function<bool(int)>& allowed) {
    std::string bits;
    for (int item = 0; item <= 7; ++item) bits += allowed(item) ? '1' : '0';
    return bits;
  };
  struct Case {
    int target;
    const char* serves;
    const char* onPaper;
    const char* onLightscribe;
  };
  // For target 3, "00011000" stands for items 3 and 4, the front and back of the jewel case. Being
  // allowed is wider than serving: target 0 is served by item 0 alone, yet on paper it also takes
  // item 1, the booklet.
  const Case cases[] = {
      {0, "10000000", "11000000", "11000000"}, {1, "01000000", "11000000", "11000000"},
      {2, "00100000", "00100100", "00100100"}, {3, "00011000", "00011000", "00011000"},
      {4, "00000010", "00000010", "00000010"}, {5, "00000100", "00100100", "00000100"},
      {6, "00000000", "00000000", "00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(mask([&](int item) { return ced::itemServesTarget(item, c.target); }), c.serves);
    EXPECT_EQ(mask([&](int item) { return ced::isItemTypeAllowed(item, c.target, ced::MediaPaper); }), c.onPaper);
    EXPECT_EQ(mask([&](int item) { return ced::isItemTypeAllowed(item, c.target, ced::MediaLightscribe); }),
              c.onLightscribe);
  }
  // Whether a slim case design goes with a disc target depends on the medium: not on the disc
  // itself, but on a label.
  EXPECT_FALSE(ced::isItemTypeAllowed(ced::ItemSlimCase, ced::TargetDisc, ced::MediaDisc));
  EXPECT_TRUE(ced::isItemTypeAllowed(ced::ItemSlimCase, ced::TargetDisc, ced::MediaLabel));
  for (int media = 0; media <= 3; ++media) {
    EXPECT_TRUE(ced::isMediaTypeAllowed(media, ced::TargetDisc));
    // Targets 0 to 4 take media 0 and 1, paper and label; the disc target takes all four.
    for (int target : {0, 1, 2, 3, 4}) EXPECT_EQ(ced::isMediaTypeAllowed(media, target), media <= 1);
  }
}

} // namespace

/*
 * Pins down how numbers, sizes and durations are written and read back under different locales,
 * and how a picture is fitted into a box and a field reference recognised. The parameterised tests
 * run once for each row of the locale table, and a ScopedLocale must be in place before the
 * formatting calls, since these take their decimal and thousands marks from the current locale.
 * The plain tests cover reading rules that differ between locales, and code that needs no locale.
 */
#include <string>

#include <gtest/gtest.h>

#include "ced/text/Formatting.h"
#include "support/WxTestSupport.h"

namespace {

// Registered while statics are initialised, thus before the tests run. GoogleTest takes ownership
// of the object, so nothing here deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::ConsoleWx);

std::string s(const wxString& text) { return text.utf8_string(); }

struct LocaleCase {
  const char* locale;
  const char* gib;          // formatSize(2^30)
  const char* mibPlusOne;   // formatSize(2^20 + 1)
  const char* mib;          // formatSize(2^20)
  const char* million;      // formatNumber(1234567, 1, 2)
  const char* integer;      // formatInteger(-1234)
  const char* bigInteger;   // formatInteger(1234567)
  const char* oneAndAHalf;  // formatNumber(1.5, -1, 3)
};

const LocaleCase Locales[] = {
    {"C", "1024.00 MB", "1.00 MB", "1024 KB", "1234567.00", "-1234", "1234567", "1.500"},
    {"en_US.UTF-8", "1,024.00 MB", "1.00 MB", "1,024 KB", "1,234,567.00", "-1,234", "1,234,567", "1.500"},
    {"de_DE.UTF-8", "1.024,00 MB", "1,00 MB", "1.024 KB", "1.234.567,00", "-1.234", "1.234.567", "1,500"},
};

class CedFormattingInLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(CedFormattingInLocale, NumbersAndSizesUseTheLocaleMarks) {
  const LocaleCase& c = GetParam();
  wxtest::ScopedLocale locale(c.locale);
  // Stops here if the system lacks the locale. Otherwise each line below would fail over its marks
  // and hide the cause.
  ASSERT_TRUE(locale.isOk()) << c.locale << " is not installed (scripts/setup makes it)";
  EXPECT_EQ(s(ced::formatSize(1073741824)), c.gib);
  EXPECT_EQ(s(ced::formatSize(1048577)), c.mibPlusOne);
  EXPECT_EQ(s(ced::formatSize(1048576)), c.mib);
  EXPECT_EQ(s(ced::formatSize(0)), "0 KB");
  // Kilobytes are whole and rounded down: 1023 / 1024 gives 0, and -1 / 1024 gives -1, not 0.
  EXPECT_EQ(s(ced::formatSize(1023)), "0 KB");
  EXPECT_EQ(s(ced::formatSize(-1)), "-1 KB");
  EXPECT_EQ(s(ced::formatNumber(1234567, 1, 2)), c.million);
  EXPECT_EQ(s(ced::formatInteger(-1234)), c.integer);
  EXPECT_EQ(s(ced::formatInteger(1234567)), c.bigInteger);
  EXPECT_EQ(s(ced::formatInteger(123)), "123");
  EXPECT_EQ(s(ced::formatNumber(1.5, -1, 3)), c.oneAndAHalf);
  // 150.9 seconds are 2 minutes and 30.9 seconds; the fraction is dropped, not rounded up.
  EXPECT_EQ(s(ced::formatDuration(150.9)), "2:30");
}

TEST_P(CedFormattingInLocale, SizesAndDurationsReadBack) {
  const LocaleCase& c = GetParam();
  wxtest::ScopedLocale locale(c.locale);
  ASSERT_TRUE(locale.isOk());
  double out = -1;
  EXPECT_TRUE(ced::parseSize("200 KB", out));
  EXPECT_EQ(out, 204800);
  // A number without a unit is still accepted, but limited: 12000 comes back as 9999.
  EXPECT_TRUE(ced::parseSize("12000", out));
  EXPECT_EQ(out, 9999);
  EXPECT_TRUE(ced::parseSize("3 mb", out));
  EXPECT_EQ(out, 3 * 1048576.0);
  EXPECT_FALSE(ced::parseSize("many", out));
  // Seconds are held below 60 instead of being carried over: 75 becomes 59.999999, added to 3 *
  // 60.
  EXPECT_TRUE(ced::parseDuration("3:75", out));
  EXPECT_DOUBLE_EQ(out, 180 + 59.999999);
  // Without a colon the number means minutes: -2 * 60 = -120.
  EXPECT_TRUE(ced::parseDuration("-2", out));
  EXPECT_EQ(out, -120);
  EXPECT_TRUE(ced::parseDuration("1:30", out));
  EXPECT_EQ(out, 90);
  // A colon needs digits on both sides, and letters are refused.
  for (const char* bad : {":", "2:", ":30", "a:10", "x"}) EXPECT_FALSE(ced::parseDuration(bad, out)) << bad;
}

// Test names may not hold the dash or dot of a locale name, so its first two letters serve: C, en,
// de. They must be unique; a second row starting with "en" would clash.
INSTANTIATE_TEST_SUITE_P(Locales, CedFormattingInLocale, ::testing::ValuesIn(Locales),
                         [](const auto& info) { return std::string(info.param.locale).substr(0, 2); });

TEST(CedFormatting, DecimalMarksAndThousandsWhenReading) {
  double out = 0;
  {
    wxtest::ScopedLocale locale("C");
    // The comma also reads as a decimal mark where the locale's own mark is the point.
    EXPECT_TRUE(ced::parseNumber("1,5", out, -1, -1));
    EXPECT_EQ(out, 1.5);
    EXPECT_TRUE(ced::parseSize("1.5 gb", out));
    // 1.5 * 1073741824.
    EXPECT_EQ(out, 1610612736);
  }
  {
    wxtest::ScopedLocale locale("en_US.UTF-8");
    ASSERT_TRUE(locale.isOk());
    // The comma is the thousands separator here and is dropped first.
    EXPECT_TRUE(ced::parseSize("1,500 KB", out));
    EXPECT_EQ(out, 1500 * 1024.0);
    EXPECT_TRUE(ced::parseSize("1.5 gb", out));
    EXPECT_EQ(out, 1610612736);
  }
  {
    wxtest::ScopedLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.isOk());
    EXPECT_TRUE(ced::parseSize("1,5 GB", out));
    EXPECT_EQ(out, 1610612736);
    EXPECT_TRUE(ced::parseNumber("2,25", out, -1, -1));
    EXPECT_EQ(out, 2.25);
  }
  EXPECT_FALSE(ced::parseNumber("1.5x", out, -1, -1));
  // The value was 2.25 before, so a failed read overwrites it with 0.
  EXPECT_EQ(out, 0);
  // Out of range is no failure: the value is moved to the nearer limit, -3 to 0 and 30 to 10.
  EXPECT_TRUE(ced::parseNumber("-3", out, 0, 10));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(ced::parseNumber("30", out, 0, 10));
  EXPECT_EQ(out, 10);
  // A limit of -1 means no limit; as a real lower bound it would have turned -3 into -1.
  EXPECT_TRUE(ced::parseNumber("-3", out, -1, 10));
  EXPECT_EQ(out, -3);
}

TEST(CedFormatting, FitRectKeepsTheRatioAndCentres) {
  // The scale is 80 / 100 = 0.8, so the height is 50 * 0.8 = 40 and the top (80 - 40) / 2 = 20.
  EXPECT_EQ(ced::fitRect(wxRect(0, 0, 80, 80), wxSize(100, 50)), wxRect(0, 20, 80, 40));
  EXPECT_EQ(ced::fitRect(wxRect(10, 10, 80, 80), wxSize(50, 100)), wxRect(30, 10, 40, 80));
  // Here the height decides: 60 by 60, with the left edge at 5 + (100 - 60) / 2 = 25.
  EXPECT_EQ(ced::fitRect(wxRect(5, 5, 100, 60), wxSize(30, 30)), wxRect(25, 5, 60, 60));
  // A wide box and a wide picture: the box's width, centred vertically.
  EXPECT_EQ(ced::fitRect(wxRect(0, 0, 200, 50), wxSize(300, 100)), wxRect(0, -8, 200, 66));
}

TEST(CedFormatting, FieldReferences) {
  EXPECT_TRUE(ced::isFieldReference("$title"));
  // Only the leading sign counts, even with no name after it.
  EXPECT_TRUE(ced::isFieldReference("$"));
  EXPECT_FALSE(ced::isFieldReference("title$"));
  EXPECT_FALSE(ced::isFieldReference(""));
}

} // namespace

/*
 * Checks parsing and formatting of 64-bit integers as text. The whole-text parsers accept an
 * optional sign and digits and throw CParseError for anything else, whereas the prefix parsers
 * stop at the first character that is no digit and report how many they took. Values too large are
 * not refused but wrap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "veko/errors/CException.h"
#include "veko/text/String.h"
#include "veko/text/StringNumbers.h"

namespace veko::test {

namespace {

String text(const char* t) { return String::fromLatin1(t); }

} // namespace

TEST(Int64TextTest, ParsesTheWholeSignedRange) {
  struct Case {
    const char* text;
    int64_t value;
  };
  // Digits are taken modulo 2^64 and the result is read as signed, so callers cannot rely on an
  // exception for a number out of range.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"18446744073709551615", -1},              // 2^64 - 1 wraps
      {"9223372036854775808", std::numeric_limits<int64_t>::min()},  // 2^63 wraps
      {"4294967296", 4294967296LL},
  };
  for (const Case& c : cases) EXPECT_EQ(String::parseInt64(text(c.text)), c.value) << c.text;
  EXPECT_EQ(String::parseInt64(text("ff"), 16), 255);
  EXPECT_EQ(String::parseInt64(text("-7FFFFFFFFFFFFFFF"), 16), -std::numeric_limits<int64_t>::max());
}

TEST(Int64TextTest, RefusesTextThatIsNoNumber) {
  // White space is not trimmed, and "0x" is not understood as a prefix.
  for (const char* bad : {"", "-", "+", "12 ", " 5", "+-5", "12a", "0x10", "--1"}) {
    try {
      String::parseInt64(text(bad));
      ADD_FAILURE() << "parsed: '" << bad << "'";
    } catch (const CParseError& e) {
      EXPECT_EQ(e.getMessage().toStdString(), "Error parsing integer.") << bad;
    }
  }
}

TEST(Int64TextTest, PrefixesCountTheCharactersTaken) {
  int32_t used = 0;
  EXPECT_EQ(parseInt64Prefix(text("12ab"), &used, 10), 12u);
  EXPECT_EQ(used, 2);
  // In base 16 "a" and "b" are digits too, so all four characters are taken.
  EXPECT_EQ(parseInt64Prefix(text("12ab"), &used, 16), 0x12ABu);
  EXPECT_EQ(used, 4);
  EXPECT_EQ(String::parseSignedInt64Prefix(text("-99x"), &used, 10), -99);
  // The count includes the sign.
  EXPECT_EQ(used, 3);
  EXPECT_THROW(parseInt64Prefix(text("-1"), &used, 10), CParseError);
}

TEST(Int64TextTest, UnsignedIntKeepsTheLow32Bits) {
  EXPECT_EQ(String::parseUnsignedInt(text("4294967295")), 4294967295u);
  // 4294967297 is 2^32 + 1, so 1 remains.
  EXPECT_EQ(String::parseUnsignedInt(text("4294967297")), 1u);
  EXPECT_THROW(String::parseUnsignedInt(text("-1")), CParseError);
}

TEST(Int64TextTest, FormatsTheWholeRange) {
  struct Case {
    int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-1, "-1"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {4294967296LL, "4294967296"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String::fromInt64(c.value).toStdString(), c.text);
    EXPECT_EQ(String::parseInt64(String::fromInt64(c.value)), c.value);
  }
}

} // namespace veko::test

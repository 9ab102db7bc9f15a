/*
 * Checks the conversions between text and 32-bit or 64-bit integers. Whole-text parsers must
 * consume every character, prefix parsers stop at the first character that is no digit and report
 * how many they used, and digits-only parsers refuse a sign. Values too large for the type wrap
 * around instead of failing. Malformed text raises one kind of parse error, which a shared helper
 * verifies together with its message. Formatting is tested by comparing with the standard library
 * and parsing the result back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/text/String.h"
#include "veko/text/StringNumbers.h"

namespace veko::test {

namespace {

struct ParseCase {
  const char* text; // UTF-8
  int32_t base;
  // When there is no value, the parse must throw.
  std::optional<int32_t> expected; // none: CParseError
};

template <class F>
void expectParseError(F&& f) {
  // Only CParseError is caught here. Another exception type leaves the helper and fails the test
  // through the framework, so a wrong error class is noticed too.
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const CParseError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error parsing integer.");
    EXPECT_EQ(e.getType().toStdString(), "Parse error");
  }
}

} // namespace

TEST(Numbers, ParseIntWholeText) {
  // Values build up as value * base + digit: "12" in base 37 is 1 * 37 + 2 = 39, and "1z" in base
  // 100 is 100 + 35 = 135. Overflow keeps the low 32 bits, so 4294967295 becomes -1 and 2147483648
  // becomes INT_MIN. Bases 0 and 1 fail even for "0".
  const std::vector<ParseCase> cases = {
      {"42", 10, 42},
      {"-42", 10, -42},
      {"+7", 10, 7},
      {"ff", 16, 255},
      {"FF", 16, 255},
      {"z", 36, 35},
      {"101", 2, 5},
      {"12", 37, 39}, // a base above 36 still multiplies by the base
      // ... but takes the digits of base 36 only: other characters end them.
      {"7 ", 100, std::nullopt},
      {"z!", 100, std::nullopt},
      {"7-", 1000, std::nullopt},
      {"\xC3\xA9", 100, std::nullopt},
      {"1z", 100, 135},
      {"4294967295", 10, -1},
      {"2147483648", 10, INT_MIN},
      {"-2147483648", 10, INT_MIN},
      {"0x10", 16, std::nullopt},
      {"12a", 10, std::nullopt},
      {"", 10, std::nullopt},
      {"-", 10, std::nullopt},
      {"+", 10, std::nullopt},
      {" 5", 10, std::nullopt},
      {"5 ", 10, std::nullopt},
      {"+-5", 10, std::nullopt},
      {"--5", 10, std::nullopt},
      {"2", 2, std::nullopt},
      {"0", 1, std::nullopt},
      {"0", 0, std::nullopt},
      {"\xEF\xBC\x91", 10, std::nullopt}, // full-width digit one
  };
  for (const ParseCase& pc : cases) {
    SCOPED_TRACE(pc.text);
    String text = String::fromUTF8(pc.text);
    if (pc.expected) {
      EXPECT_EQ(String::parseInt(text, pc.base), *pc.expected);
      // The same digits are parsed again after conversion, so the result must not depend on how
      // the text is stored.
      EXPECT_EQ(String::parseInt(text.toWChar(), pc.base), *pc.expected);
      EXPECT_EQ(String::parseInt(text.toUTF32(), pc.base), *pc.expected);
    } else {
      expectParseError([&] { String::parseInt(text, pc.base); });
    }
  }
  EXPECT_EQ(String::parseInt(String("123")), 123); // base 10 by default
  expectParseError([] { String::parseInt(String()); });
}

TEST(Numbers, Prefixes) {
  int32_t used = -1;
  EXPECT_EQ(parseIntPrefix(String("12ab"), &used, 10), 12);
  EXPECT_EQ(used, 2);
  // In base 16 the letters a and b are digits as well, so the prefix grows from two characters to
  // four.
  EXPECT_EQ(parseIntPrefix(String("12ab"), &used, 16), 0x12AB);
  EXPECT_EQ(used, 4);
  EXPECT_EQ(parseIntPrefix(String("7"), nullptr, 10), 7);
  EXPECT_EQ(String::parseSignedPrefix(String("-12ab"), &used, 10), -12);
  // The count of used characters includes the sign: "-12" makes 3.
  EXPECT_EQ(used, 3);
  EXPECT_EQ(String::parseSignedPrefix(String("+9 "), &used, 10), 9);
  EXPECT_EQ(used, 2);
  // A marker value shows that a failed parse leaves the caller's count untouched.
  used = 77;
  expectParseError([&] { parseIntPrefix(String("x1"), &used, 10); });
  expectParseError([&] { parseIntPrefix(String("-1"), &used, 10); }); // no sign here
  EXPECT_EQ(used, 77);
  EXPECT_EQ(parseInt64Prefix(String("18446744073709551615x"), &used, 10), UINT64_MAX);
  EXPECT_EQ(used, 20);
  // Above base 36 only '0' to '9' and the letters are digits.
  EXPECT_EQ(parseIntPrefix(String("z!"), &used, 100), 35);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(String::parseSignedPrefix(String("-7 9"), &used, 100), -7);
  EXPECT_EQ(used, 2);
  expectParseError([&] { parseIntPrefix(String("!"), &used, 100); });
}

// parseIntBase takes digits alone, so either sign is an error. toIntOr accepts a sign and returns
// the given default, here 7, where parsing would throw.
TEST(Numbers, DigitsOnlyAndDefaults) {
  EXPECT_EQ(String::parseIntBase(String("123"), 10), 123);
  EXPECT_EQ(String::parseIntBase(String("7f"), 16), 127);
  expectParseError([] { String::parseIntBase(String("-5"), 10); });
  expectParseError([] { String::parseIntBase(String("+5"), 10); });
  EXPECT_EQ(String::toIntOr(String("abc"), 7), 7);
  EXPECT_EQ(String::toIntOr(String(""), 7), 7);
  EXPECT_EQ(String::toIntOr(String("-12"), 7), -12);
  EXPECT_EQ(String::toIntOr(String("1f"), 7, 16), 31);
}

TEST(Numbers, FromInt) {
  // INT_MIN is the difficult value, as its magnitude does not fit in int32_t.
  for (int32_t v : {0, 7, -7, INT_MAX, INT_MIN}) {
    String text = String::fromInt(v);
    EXPECT_EQ(text.toStdString(), std::to_string(v));
    EXPECT_TRUE(text->hasEncodingId(EncodingUTF16));
    EXPECT_EQ(String::parseInt(text), v);
  }
}

TEST(Numbers, SixtyFourBits) {
  EXPECT_EQ(String::parseInt64(String("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(String::parseInt64(String("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(String::parseInt64(String("18446744073709551615")), -1); // wraps
  EXPECT_EQ(String::parseInt64(String("-ff"), 16), -255);
  expectParseError([] { String::parseInt64(String("12 ")); });
  expectParseError([] { String::parseInt64(String("")); });
  expectParseError([] { String::parseInt64(String("-")); });

  EXPECT_EQ(String::parseUInt64(String("18446744073709551615")), UINT64_MAX);
  EXPECT_EQ(String::parseUInt64(String("0")), 0u);
  expectParseError([] { String::parseUInt64(String("-1")); });
  EXPECT_EQ(String::parseUnsignedInt(String("4294967295")), 0xFFFFFFFFu);
  // 4294967296 is 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(String::parseUnsignedInt(String("4294967296")), 0u);

  int32_t used = 0;
  EXPECT_EQ(String::parseSignedInt64Prefix(String("-42,"), &used, 10), -42);
  EXPECT_EQ(used, 3);

  for (int64_t v : {int64_t{0}, int64_t{-1}, INT64_MAX, INT64_MIN}) {
    EXPECT_EQ(String::fromInt64(v).toStdString(), std::to_string(v));
    // Parsing the formatted text back covers both limits, including INT64_MIN, which has no
    // positive counterpart.
    EXPECT_EQ(String::parseInt64(String::fromInt64(v)), v);
  }
}

// An empty text is not digits, and neither is one with a sign or a space. The last case has a
// valid digit first, so the check must go on to the character beyond it.
TEST(Numbers, IsDigits) {
  EXPECT_TRUE(String("0123456789").isDigits());
  EXPECT_TRUE(String(u"42").isDigits());
  EXPECT_FALSE(String("").isDigits());
  EXPECT_FALSE(String().isDigits());
  EXPECT_FALSE(String("12a").isDigits());
  EXPECT_FALSE(String("-1").isDigits());
  EXPECT_FALSE(String(" 1").isDigits());
  EXPECT_FALSE(String::fromUTF8("1\xF0\x9F\x98\x80").isDigits());
}

} // namespace veko::test

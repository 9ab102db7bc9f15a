/*
 * Feeds printf-style formats and typed arguments to CStringFormat and compares the text, or the
 * exception, that comes out. The tables keep arguments as Arg values; push turns each into a call
 * on the formatter, and render builds a formatter, pushes the values and returns the result.
 * Arguments go in by field order, a '*' width or precision ahead of the value it applies to, and
 * toString can follow only when the last field is filled. The error tests therefore look at three
 * moments: the construction, a push and a toString that comes too early.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/text/CStringFormat.h"
#include "veko/text/String.h"

namespace veko::test {

namespace {

// Ends in an open quote: the error test appends the format and the closing quote, so "%s" gives
// "... directive for '%s'".
const char* const mismatch = "argument does not match the field's format "
                             "directive for '";

// One argument as a caller would push it.
struct Arg {
  // Signed and Unsigned reach the formatter as 64-bit values, the kinds ending in 32 through the
  // 32-bit operators. The width shows in the output: -1 under %x gives sixteen f's as Signed but
  // "ffffffff" as Signed32.
  enum Kind { Signed, Unsigned, Signed32, Unsigned32, Text, Floating, Char } kind;
  // Carries the unsigned kinds too, as a bit pattern that push interprets by kind.
  int64_t integer = 0;
  double floating = 0;
  const char* text = nullptr; // UTF-8
  // The helper functions below fill Arg by position, so the order of these members must stay as it
  // is.
  char16_t unit = 0;
};

Arg i(int64_t v) { return {Arg::Signed, v}; }
// Braces refuse the narrowing from uint64_t, hence the cast. The bits survive: UINT64_MAX is held
// as -1 and read back as unsigned when pushed.
Arg u(uint64_t v) { return {Arg::Unsigned, static_cast<int64_t>(v)}; }
// 32-bit arguments, pushed as int and unsigned int.
Arg i32(int32_t v) { return {Arg::Signed32, v}; }
// No cast is needed here, as int64_t holds each uint32_t value: 4294967295 stays positive.
Arg u32(uint32_t v) { return {Arg::Unsigned32, v}; }
Arg s(const char* v) { return {Arg::Text, 0, 0, v}; }
Arg f(double v) { return {Arg::Floating, 0, v}; }
Arg c(char16_t v) { return {Arg::Char, 0, 0, nullptr, v}; }

void push(CStringFormat& format, const Arg& a) {
  switch (a.kind) {
  // Calls doInt directly, because the signedness is then an explicit argument and the same int64_t
  // member serves both kinds.
  case Arg::Signed: format.doInt(a.integer, true); break;
  case Arg::Unsigned: format.doInt(a.integer, false); break;
  // The cast back to 32 bits selects the 32-bit operator; without it the value would be pushed as
  // 64 bits and negative numbers would print too many hex digits.
  case Arg::Signed32: format << static_cast<int32_t>(a.integer); break;
  case Arg::Unsigned32: format << static_cast<uint32_t>(a.integer); break;
  case Arg::Text: format << String::fromUTF8(a.text); break;
  case Arg::Floating: format << a.floating; break;
  case Arg::Char: format << a.unit; break;
  }
}

// The values must match the fields exactly, with one more for each '*'. One too few makes toString
// throw, one too many makes the surplus push throw.
std::string render(const char* format, const std::vector<Arg>& args) {
  CStringFormat formatter(String::fromUTF8(format));
  for (const Arg& a : args) push(formatter, a);
  return formatter.toString().toStdString();
}

// Holds plain pointers for the texts, so whatever they point to must outlive the table.
struct FormatCase {
  const char* format;
  std::vector<Arg> args;
  const char* expected;
};

// The 64 bits of -1 in hex, four bits to a digit. It lives at namespace scope because a table row
// keeps its c_str() pointer.
const std::string sixteenF(16, 'f');

} // namespace

TEST(StringFormat, RendersFieldsAsSpecified) {
  // Some rows differ from C's printf. A sign does not count towards the width: "%5d" of -42 is
  // three blanks, the minus and two digits, six characters. The "0x" prefix does count: "%#08x" of
  // 255 is eight characters. A negative '*' width does not left-justify, a string precision
  // switches the width off ("%5.1s" gives "a"), and zero fill also applies to strings, even on the
  // right ("%-05s" gives "ab000").
  const std::vector<FormatCase> cases = {
      // literal text and percent pairs
      {"", {}, ""},
      {"plain text", {}, "plain text"},
      {"100%%", {}, "100%"},
      {"%%%d%%", {i(7)}, "%7%"},
      // integers: sign outside the width, zero fill, plus and blank
      {"%d", {i(42)}, "42"},
      {"%i", {i(-7)}, "-7"},
      {"%5d", {i(-42)}, "   -42"},
      {"%05d", {i(-42)}, "-00042"},
      {"%-5d|", {i(42)}, "42   |"},
      {"%+d", {i(5)}, "+5"},
      {"% d", {i(5)}, " 5"},
      {"%+d", {i(-5)}, "-5"},
      {"%.0d", {i(0)}, ""},
      {"%d", {i(0)}, "0"},
      {"%5.3d", {i(7)}, "  007"},
      {"%d", {i(INT64_MIN)}, "-9223372036854775808"},
      {"%d", {u(UINT64_MAX)}, "18446744073709551615"},
      // bases and the alternate form
      {"%x", {i(255)}, "ff"},
      {"%X", {i(255)}, "FF"},
      {"%o", {i(8)}, "10"},
      {"%#x", {i(255)}, "0xff"},
      {"%#X", {i(255)}, "0XFF"},
      {"%#08x", {i(255)}, "0x0000ff"},
      {"%#o", {i(8)}, "010"},
      {"%08X", {u(0xABCDEFu)}, "00ABCDEF"},
      // d and i follow the argument's signedness; x, X, o and u print it
      // unsigned in its own width, as printf does
      {"%x", {i(-1)}, sixteenF.c_str()},
      {"%x", {i32(-1)}, "ffffffff"},
      {"%08x", {i32(-1)}, "ffffffff"},
      {"%08x", {i32(0x1F)}, "0000001f"},
      {"%08X", {i32(INT32_MIN)}, "80000000"},
      {"%#x", {i32(-2)}, "0xfffffffe"},
      {"%o", {i32(-1)}, "37777777777"},
      {"%x", {u(4294967295u)}, "ffffffff"},
      {"%x", {u32(4294967295u)}, "ffffffff"},
      {"%+x", {i(5)}, "5"},
      {"%u", {i32(-5)}, "4294967291"},
      {"%u", {i(-5)}, "18446744073709551611"},
      {"%+u", {i32(5)}, "5"},
      {"%d", {i32(-5)}, "-5"},
      {"%d", {u(4294967295u)}, "4294967295"},
      {"%d", {u32(4294967295u)}, "4294967295"},
      // width and precision from arguments
      {"%*d", {i(5), i(42)}, "   42"},
      {"%*d", {i(-5), i(42)}, "42"},
      {"%.*d", {i(4), i(42)}, "0042"},
      {"%.*s", {i(2), s("abcdef")}, "ab"},
      {"%*.*f", {i(8), i(2), f(3.14159)}, "    3.14"},
      // length modifiers are read and ignored
      {"%ld", {i(-3)}, "-3"},
      {"%lld", {i(-3)}, "-3"},
      {"%hd", {i(-3)}, "-3"},
      {"%hhd", {i(-3)}, "-3"},
      {"%I64d", {i(-3)}, "-3"},
      {"%zu %jd %td %Lf", {i(1), i(2), i(3), f(0.5)}, "1 2 3 0.500000"},
      // all five flags
      {"%-+0 #5d|", {i(42)}, "+42   |"},
      // strings
      {"%s", {s("ab")}, "ab"},
      {"%5s", {s("ab")}, "   ab"},
      {"%-5s", {s("ab")}, "ab   "},
      {"%05s", {s("ab")}, "000ab"},
      {"%-05s", {s("ab")}, "ab000"},
      {"%.1s", {s("ab")}, "a"},
      {"%5.1s", {s("ab")}, "a"},
      {"%S", {s("\xC3\xA9t\xC3\xA9")}, "\xC3\xA9t\xC3\xA9"},
      {"%3s", {s("\xF0\x9F\x98\x80")}, "  \xF0\x9F\x98\x80"},
      // characters
      {"%c", {i(65)}, "A"},
      {"%3c", {i(65)}, "  A"},
      {"%-3c|", {c(u'A')}, "A  |"},
      {"%C", {c(u'B')}, "B"},
      {"%c", {i(233)}, "\xC3\xA9"},
      {"%3c", {c(0x263A)}, "  \xE2\x98\xBA"},
      {"%d", {c(u'A')}, "65"},
      // floating values through the runtime's printf
      {"%.1f", {i(3)}, "3.0"},
      {"%.2f", {f(3.14159)}, "3.14"},
      {"%8.3f", {f(3.14159)}, "   3.142"},
      {"%e", {f(1.5)}, "1.500000e+00"},
      {"%E", {f(1.5)}, "1.500000E+00"},
      {"%g", {f(0.0001)}, "0.0001"},
      {"%G", {f(1e-10)}, "1E-10"},
      {"%f", {u(UINT64_MAX)}, "18446744073709551616.000000"},
  };
  for (const FormatCase& fc : cases) {
    // The format is added to the message because a failed row does not stop the loop and the rows
    // share this line.
    EXPECT_EQ(render(fc.format, fc.args), fc.expected) << "format " << fc.format;
  }
}

TEST(StringFormat, FormatsOfTheSystem) {
  EXPECT_EQ(render("%02d:%02d:%02d", {i(1), i(2), i(30)}), "01:02:30");
  // 0xABCDEF has six hex digits, so the width of 8 adds two zeros.
  EXPECT_EQ(render("cddb+query+%08x+%d+", {u(0xABCDEFu), i(3)}), "cddb+query+00abcdef+3+");
  EXPECT_EQ(render("%s (%d)", {s("disc"), i(4)}), "disc (4)");
  EXPECT_EQ(render("TITLE \"%s\"", {s("Blue")}), "TITLE \"Blue\"");
  EXPECT_EQ(render("Status = %d", {i(200)}), "Status = 200");
}

TEST(StringFormat, ChainsTypedArguments) {
  CStringFormat format(String::fromLiteral("%d %u %x %d %.1f %s %c"));
  // The short -1 prints as "ffffffff", not "ffff": it is widened to 32 bits with its sign first.
  // The unsigned char 200 is taken as a number, not as a character.
  format << -1 << 4294967295u << static_cast<short>(-1) << static_cast<unsigned char>(200) << 2.5f
         << String::fromLiteral(u"w") << u'Z';
  EXPECT_EQ(format.toString().toStdString(), "-1 4294967295 ffffffff 200 2.5 w Z");
  // toString may be called again.
  EXPECT_EQ(format.getResult().toStdString(), "-1 4294967295 ffffffff 200 2.5 w Z");
  // 64-bit arguments keep their width.
  CStringFormat wide(String::fromLiteral("%x %X %u %o"));
  // With 64 bits, -2 ends in E after fifteen F's and -3 is 2^64 - 3. In octal, 64 bits make 21
  // full digits of three bits and one bit left over, hence a 1 followed by 21 sevens.
  wide << int64_t{-1} << static_cast<long long>(-2) << int64_t{-3} << int64_t{-1};
  EXPECT_EQ(wide.toString().toStdString(),
            sixteenF + " FFFFFFFFFFFFFFFE 18446744073709551613 1777777777777777777777");
  CStringFormat id(String::fromLiteral("cddb+query+%08x+%d+"));
  // The top bit is set, so this int32_t is negative; %08x must still print just its own eight
  // digits.
  id << static_cast<int32_t>(0xB40C7A0Du) << 12;
  EXPECT_EQ(id.toString().toStdString(), "cddb+query+b40c7a0d+12+");
}

TEST(StringFormat, ResultIsWideTextEvenForOtherFormats) {
  // The format is UTF-8 here, while the result below must be UTF-16 with the accented letter
  // intact.
  CStringFormat format(String::fromUTF8("\xC3\xA9 %d"));
  format << 5;
  String result = format.toString();
  EXPECT_EQ(result.toStdString(), "\xC3\xA9 5");
  EXPECT_TRUE(result->hasEncodingId(EncodingUTF16));
}

TEST(StringFormat, LargeWidthsAndPrecisionsFitTheScratchBuffer) {
  // Built by append: GCC 12 takes "string(n, c) + literal" for an
  // out-of-bounds copy (-Warray-bounds).
  std::string padded(299, ' ');
  padded += '1';
  EXPECT_EQ(render("%300d", {i(1)}), padded);
  std::string big = render("%.400f", {f(-1e308)});
  // One sign, 309 digits before the point for 1e308, the point itself and 400 decimals: 711
  // characters.
  EXPECT_EQ(big.size(), 1u + 309u + 1u + 400u);
  EXPECT_EQ(render("%-40s|", {s("x")}), "x" + std::string(39, ' ') + "|");
  // "1.000000" takes 8 characters, and the second field gets its full width after them. 65536 is
  // the largest width accepted; the error table shows 65537 refused.
  EXPECT_EQ(render("%f%65536f", {f(1.0), f(2.0)}).size(), 8u + 65536u);
  EXPECT_EQ(render("%65536c", {c(u'a')}).size(), 65536u);
  // The same limit holds for a width that arrives as an argument.
  EXPECT_EQ(render("%*d", {i(65536), i(1)}).size(), 65536u);
}

namespace {

// One format with the arguments that lead to its fault, the method name the exception must report
// and the message up to the quoted format.
struct ErrorCase {
  const char* format;
  std::vector<Arg> args; // the last one throws
  const char* method;
  const char* argumentStart;
};

} // namespace

TEST(StringFormat, ArgumentFaultsThrowInvalidArg) {
  // The reporting method tells when a fault is found. Widths written as digits are checked while
  // the format is read, in goToNextFormatField; a '*' value is checked when it is pushed, in
  // doInt. In "x%d" the first value fills the only field and the second finds none left, which
  // counts as a mismatch.
  const std::vector<ErrorCase> cases = {
      {"abc%", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%F", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%a", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%p", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%n", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%I32d", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%5", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%.", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%99999999999d", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      // Widths and precisions are bounded: format strings are data.
      {"%2147483647f", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%.2147483647f", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%2147483647c", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%f%2147483647f", {f(1.0)}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%555555555e", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%65537d", {}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%*d", {i(2147483647)}, "CStringFormat::doInt", "invalid format string in '"},
      {"%.*f", {u32(100000)}, "CStringFormat::doInt", "invalid format string in '"},
      {"%-+0 #-5d", {}, "CStringFormat::goToNextFormatField", "too many field flags specified in '"},
      {"%d %q", {i(1)}, "CStringFormat::goToNextFormatField", "invalid format string in '"},
      {"%s", {i(1)}, "CStringFormat::doInt", mismatch},
      {"x%d", {i(1), i(2)}, "CStringFormat::doInt",
       mismatch},
      {"%d", {f(1.0)}, "CStringFormat::doDouble", mismatch},
      {"%*d", {f(1.0)}, "CStringFormat::doDouble", "expected integer value (field width) in '"},
      {"%.*f", {f(1.5)}, "CStringFormat::doDouble", "expected integer value (field precision) in '"},
      {"%d", {s("x")}, "CStringFormat::doString", mismatch},
      {"%*s", {s("x")}, "CStringFormat::doString", "expected integer value (field width) in '"},
      {"%.*s", {s("x")}, "CStringFormat::doString", "expected integer value (field precision) in '"},
      {"", {s("x")}, "CStringFormat::doString", mismatch},
      {"%f", {c(u'a')}, "CStringFormat::doChar", mismatch},
      {"%s", {c(u'a')}, "CStringFormat::doChar", mismatch},
  };
  for (const ErrorCase& ec : cases) {
    SCOPED_TRACE(ec.format);
    try {
      // Constructed inside the try because rows without arguments must already fail here, on their
      // first field.
      CStringFormat format(String::fromUTF8(ec.format));
      for (const Arg& a : ec.args) push(format, a);
      // Reached only if neither the constructor nor a push threw. It records the failure and lets
      // the remaining rows run.
      ADD_FAILURE() << "no exception";
    } catch (const CInvalidArgError& e) {
      EXPECT_EQ(e.getMethod().toStdString(), ec.method);
      // The message quotes the whole format, not just the faulty field: "%d %q" appears in full
      // although only its second field is bad.
      EXPECT_EQ(e.getArgument().toStdString(), std::string(ec.argumentStart) + ec.format + "'");
    }
  }
}

TEST(StringFormat, AcceptsFiveFlags) {
  // One of each flag is the limit; the error table adds a sixth to the same format and expects a
  // refusal.
  EXPECT_NO_THROW(CStringFormat(String::fromLiteral("%-+0 #5d")));
}

TEST(StringFormat, ToStringBeforeTheLastFieldThrows) {
  for (const char* text : {"%d", "a %d b %d", "%*d", "%.*f"}) {
    CStringFormat format(String::fromUTF8(text));
    // Each format that gets a value is still left one short: this one has filled the first of two
    // fields, and the two with '*' have received only their width or precision.
    if (std::string(text) == "a %d b %d") format << 1;
    if (std::string(text) == "%*d") format << 3;
    if (std::string(text) == "%.*f") format << 3;
    try {
      format.toString();
      ADD_FAILURE() << text;
    } catch (const CInvalidObjectStateError& e) {
      EXPECT_EQ(e.getStateDescription().toStdString(), "CStringFormat: not all parameters have been pushed in yet.");
    }
  }
}

} // namespace veko::test

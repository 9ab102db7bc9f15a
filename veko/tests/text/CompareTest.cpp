/*
 * Pins down how strings are hashed, compared, searched at their ends and walked, whatever encoding
 * holds them. The common rule is that the decoded code points count and not the stored units, so
 * most tests build one text in several encodings and expect the same answer from each. Tables of
 * cases feed the overloads that take string objects, narrow, UTF-16 and wide pointers, with start
 * indices or positions. The later tests cover the block-reading cursor, locale collation and the
 * free functions for wide text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/text/CCodePointCursor.h"
#include "veko/text/CString.h"
#include "veko/text/String.h"
#include "veko/text/WideTextCompare.h"

namespace veko {
namespace {

// The same text in all five encodings (the code page and Latin-1 only for
// texts they can hold).
std::vector<String> inAllEncodings(const char* utf8, bool narrowToo = true) {
  String u8 = String::fromUTF8(utf8);
  std::vector<String> out = {u8, u8.toUTF16(), u8.toUTF32(), u8.toWChar()};
  // Callers pass false for texts with characters outside Latin-1. A narrow copy could not hold
  // these, and its hash or comparison would rightly differ from the others.
  if (narrowToo) {
    out.push_back(u8.toCodePage());
    out.push_back(u8.toLatin1());
  }
  return out;
}

TEST(StringHash, SameAcrossEncodings) {
  EXPECT_EQ(String::fromUTF8("").hashCode(), 0);
  EXPECT_EQ(String().hashCode(), 0);
  // One step from a zero hash leaves the code point itself: 65 ^ 0 ^ 0 = 65.
  EXPECT_EQ(String::fromUTF8("A").hashCode(), 65);
  for (const char* text : {"A", "Hello, world", "caf\xC3\xA9"}) {
    int32_t expected = String::fromUTF8(text).hashCode();
    for (const String& s : inAllEncodings(text)) EXPECT_EQ(s.hashCode(), expected) << text;
  }
  // Beyond Latin-1: the wide encodings still agree.
  const char* wide = "a\xE2\x98\xBA\xF0\x9F\x98\x80z";
  int32_t expected = String::fromUTF8(wide).hashCode();
  for (const String& s : inAllEncodings(wide, false)) EXPECT_EQ(s.hashCode(), expected);
  // The hash is kept to 31 bits, so it never turns negative as an int32_t.
  EXPECT_GE(expected, 0);
}

// The specified hash, step by step over the decoded code points.
int32_t referenceHash(const String& s) {
  // Unsigned arithmetic keeps the left shift defined when bits run out at the top, and the mask
  // drops the sign bit after each step. For "ab" the first step gives 97, the second 98 ^ 24 ^ 776
  // = 882.
  uint32_t h = 0;
  uint32_t c;
  CCodePointCursor cursor(*s);
  while (cursor.next(c)) h = (c ^ (h >> 2) ^ (h << 3)) & 0x7FFFFFFFu;
  return static_cast<int32_t>(h);
}

TEST(StringHash, FollowsTheDecodedCodePointsWhateverTheUnits) {
  // 0xD800 is followed by a plain letter and so has no partner, while 0xD83D 0xDE00 form U+1F600
  // and must be hashed as one code point.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  const char16_t pair[] = {u'x', 0xD83D, 0xDE00, u'y', 0};
  const String texts[] = {
      String::fromLatin1("component.name.17"), String::fromLatin1("gr\xFC\xDF"), String::fromUTF8("a\xFF" "b"),
      String::fromUTF8("caf\xC3\xA9"),         String(lone),                          String(pair),
      String::fromUTF8("plain ascii").toUTF16(),
  };
  // Compares hashCode with the slow reference for narrow, multi-byte and UTF-16 texts, so a
  // shortcut for one encoding cannot drift from the definition unnoticed.
  for (const String& s : texts) EXPECT_EQ(s.hashCode(), referenceHash(s)) << s.toStdString();
  // Skipped units change nothing.
  EXPECT_EQ(String(lone).hashCode(), String::fromLatin1("ab").hashCode());
  // The literal is split because a hex escape takes in all hex digits that follow; "\xFFb" would
  // be read as a single escape.
  EXPECT_EQ(String::fromUTF8("a\xFF" "b").hashCode(), String::fromLatin1("ab").hashCode());
}

TEST(StringEquals, SameEncodingTextsByUnitsAndByCharacters) {
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  // Several unequal pairs differ in their last character only, so a comparison that stops early or
  // skips the tail is caught.
  const struct {
    String a, b;
    bool equal;
  } cases[] = {
      {String::fromLatin1("component.name.1"), String::fromLatin1("component.name.1"), true},
      {String::fromLatin1("component.name.1"), String::fromLatin1("component.name.2"), false},
      {String::fromLatin1("abc"), String::fromLatin1("abcd"), false},
      {String::fromUTF8("caf\xC3\xA9"), String::fromUTF8("caf\xC3\xA8"), false},
      // Invalid bytes and lone surrogates are skipped: the texts are equal.
      {String::fromUTF8("a\xFF" "b"), String::fromUTF8("ab"), true},
      {String::fromUTF8("a\xFF" "b"), String::fromUTF8("ab\xFF"), true},
      {String(lone), String(u"ab"), true},
      {String(u"abcdefghij-1"), String(u"abcdefghij-2"), false},
      {String(u"abcdefghij"), String::fromLatin1("abcdefghij"), true},
  };
  // Equality has to be symmetric, so each pair is tried both ways. The third check goes through
  // the overload with a start position, which must agree when it starts at the beginning.
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.equals(c.b), c.equal) << c.a.toStdString() << " / " << c.b.toStdString();
    EXPECT_EQ(c.b.equals(c.a), c.equal) << c.b.toStdString() << " / " << c.a.toStdString();
    EXPECT_EQ(c.a->equals(*c.b, CharPosition{0, 0}), c.equal);
  }
}

TEST(StringCompare, RegionCases) {
  // The start index applies to self only, and count limits the characters taken from both sides,
  // with -1 for no limit. "abX" and "abY" are equal with count 2 and ordered with count 3; a count
  // beyond the end, as in "ab" with 5, is no error. The last row sets U+10000 against U+FFFF: by
  // code point the first is greater, although its first UTF-16 unit, 0xD800, is smaller than
  // 0xFFFF.
  const struct {
    const char* self;
    const char* other;
    int32_t start;
    int32_t count;
    int32_t expected;
  } cases[] = {
      {"abd", "abc", 0, -1, 1},  {"ab", "abc", 0, -1, -1}, {"abc", "abc", 0, -1, 0}, {"abcd", "abc", 0, -1, 1},
      {"abX", "abY", 0, 2, 0},   {"abX", "abY", 0, 3, -1}, {"xabc", "abc", 1, -1, 0}, {"", "", 0, -1, 0},
      {"", "a", 0, -1, -1},      {"a", "", 0, -1, 1},      {"ab", "ab", 0, 5, 0},     {"abc", "ab", 0, 2, 0},
      {"\xC3\xA9", "z", 0, -1, 1}, {"\xF0\x90\x80\x80", "\xEF\xBF\xBF", 0, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.self << " vs " << c.other << " from " << c.start);
    String other = String::fromUTF8(c.other);
    for (const String& s : inAllEncodings(c.self, false)) {
      EXPECT_EQ(s->compare(*other, c.start, c.count), c.expected);
      // A start given as a position must act like the same start given as an index. The position
      // is taken from s itself because its byte offset depends on the encoding.
      EXPECT_EQ(s->compare(*other.toUTF16(), s->getPosition(c.start), c.count), c.expected);
      // The terminated copy is a temporary that lives to the end of the full expression, so the
      // pointer stays valid during the call.
      EXPECT_EQ(s->compare(other.toTerminatedWChar().wideData(), c.start, c.count), c.expected);
    }
  }
}

TEST(StringCompare, NarrowArgumentsAreLatin1) {
  // 0xE9 is U+00E9 whatever the code page says.
  String s = String::fromUTF8("caf\xC3\xA9");
  EXPECT_EQ(s->compare("caf\xE9"), 0);
  EXPECT_TRUE(s->equals("caf\xE9"));
  EXPECT_TRUE(s->equalsIgnoreCase("CAF\xC9"));
  EXPECT_TRUE(s->endsWith("\xE9"));
  // A null text is an empty one.
  EXPECT_EQ(s->compare(static_cast<const char*>(nullptr)), 1);
  // The cast selects the UTF-16 overload; a bare nullptr would not say which pointer type is
  // meant.
  EXPECT_TRUE(String::fromUTF8("")->equals(static_cast<const char16_t*>(nullptr)));
}

TEST(StringCompare, IgnoreCaseFoldsOneToOne) {
  // Folding maps one character to one character, so texts of different length, such as sharp s and
  // "SS", can't become equal.
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"ABC", "abc", true},
      {"\xC3\x9F", "SS", false},            // sharp s has no one-character folding
      {"\xC4\xB0", "i", true},              // U+0130 folds to i
      {"\xC5\xBF", "s", false},             // long s keeps its own lowercase
      {"\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83", true},
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true}, // Deseret, beyond the BMP
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    String b = String::fromUTF8(c.b);
    for (const String& a : inAllEncodings(c.a, false)) {
      // The three-way result and both equality forms must agree on each row, otherwise sorting and
      // lookup would treat the same pair differently.
      EXPECT_EQ(a->compareIgnoreCase(*b) == 0, c.equal);
      EXPECT_EQ(a->equalsIgnoreCase(*b), c.equal);
      EXPECT_EQ(a.equalsIgnoreCase(b), c.equal);
    }
  }
  // Without folding, 'a' (97) against 'A' (65) would already decide and give 1. Folded, the first
  // difference is c against d, which gives -1; the next line is the mirror case.
  EXPECT_EQ(String::fromUTF8("abc")->compareIgnoreCase("ABD"), -1);
  EXPECT_EQ(String::fromUTF8("ABD")->compareIgnoreCase("abc"), 1);
}

TEST(StringEquals, Cases) {
  String abc = String::fromUTF8("abc");
  EXPECT_TRUE(String::fromUTF8("abc")->equals(*abc));
  EXPECT_FALSE(String::fromUTF8("abcd")->equals(*abc));
  EXPECT_FALSE(String::fromUTF8("ab")->equals(*abc));
  EXPECT_TRUE(String::fromUTF8("xabc")->equals(*abc, 1));
  // A position is a character index with its byte offset; x takes one byte in UTF-8, so both are
  // 1.
  EXPECT_TRUE(String::fromUTF8("xabc")->equals(u"abc", CharPosition{1, 1}));
  // With a count only that many characters take part.
  EXPECT_TRUE(String::fromUTF8("abX")->equals("abY", 0, 2));
  // A count larger than the text doesn't demand that many characters: "ab" equals "ab" with count
  // 5. "abc" against "ab" still fails, since the c lies within the count.
  EXPECT_TRUE(String::fromUTF8("ab")->equals("ab", 0, 5));
  EXPECT_FALSE(String::fromUTF8("abc")->equals("ab", 0, 5));
  // Across encodings.
  for (const String& s : inAllEncodings("caf\xC3\xA9")) {
    EXPECT_TRUE(s->equals(*String::fromUTF8("caf\xC3\xA9").toUTF32()));
    EXPECT_TRUE(s->equals(u"caf\u00E9"));
    EXPECT_TRUE(s == String::fromUTF8("caf\xC3\xA9"));
  }
}

TEST(StringPrefixSuffix, Cases) {
  String empty = String::fromUTF8("");
  EXPECT_TRUE(empty->startsWith(""));
  // A default-constructed string can be dereferenced and behaves as an empty text here.
  EXPECT_TRUE(String()->startsWith(u""));
  EXPECT_TRUE(String::fromUTF8("xxab")->startsWith("ab", 2));
  EXPECT_TRUE(String::fromUTF8("xxab")->startsWith(u"ab", CharPosition{2, 2}));
  EXPECT_FALSE(String::fromUTF8("ab")->startsWith("abc"));
  EXPECT_TRUE(String::fromUTF8("abc").startsWith(String::fromUTF8("ab")));
  EXPECT_TRUE(String::fromUTF8("ABC")->startsWithIgnoreCase("ab"));

  EXPECT_TRUE(empty->endsWith(""));
  EXPECT_TRUE(String::fromUTF8("abc")->endsWith(""));
  EXPECT_TRUE(String::fromUTF8("abc")->endsWith("bc"));
  // A suffix longer than the text must give false without stepping back past the start.
  EXPECT_FALSE(String::fromUTF8("abc")->endsWith("abcd"));
  EXPECT_TRUE(String::fromUTF8("abC")->endsWithIgnoreCase(u"Bc"));
  // Multi-byte characters on both sides.
  for (const String& s : inAllEncodings("a\xE2\x98\xBA\xF0\x9F\x98\x80", false)) {
    EXPECT_TRUE(s->endsWith(u"\u263A\U0001F600"));
    EXPECT_TRUE(s->endsWith(*String::fromUTF8("\xF0\x9F\x98\x80")));
    EXPECT_TRUE(s->startsWith(u"a\u263A"));
    // U+263A occurs in the text but is not its last character, so finding it somewhere isn't
    // enough.
    EXPECT_FALSE(s->endsWith(u"\u263A"));
  }
}

TEST(StringIteration, PositionsAndCharacters) {
  // Byte offsets in UTF-8: a at 0, U+00E9 at 1, U+1F600 at 3, z at 7, end at 8. The positions
  // below pair a character index with these offsets.
  String s = String::fromUTF8("a\xC3\xA9\xF0\x9F\x98\x80z"); // a, U+00E9, U+1F600, z
  EXPECT_EQ(s->getPosition(2), (CharPosition{2, 3}));
  EXPECT_EQ(s->getPosition(-1), CharPosition::none());
  // Two characters on from {1, 1} pass two bytes and then four, which gives offset 7; the negative
  // count retraces the same way.
  EXPECT_EQ(s->advancePosition({1, 1}, 2), (CharPosition{3, 7}));
  EXPECT_EQ(s->advancePosition({3, 7}, -2), (CharPosition{1, 1}));
  // nextChar returns the character at the position and then moves past it. previousChar moves back
  // first and returns what it stepped over, so the pair undoes itself.
  CharPosition p{0, 0};
  EXPECT_EQ(s->nextChar(p), 0x61u);
  EXPECT_EQ(s->nextChar(p), 0xE9u);
  EXPECT_EQ(p, (CharPosition{2, 3}));
  EXPECT_EQ(s->previousChar(p), 0xE9u);
  EXPECT_EQ(p, (CharPosition{1, 1}));
  // At the end nextChar returns 0 and leaves the position alone, so calling it again there changes
  // nothing.
  CharPosition end{4, 8};
  EXPECT_EQ(s->nextChar(end), 0u);
  EXPECT_EQ(end, (CharPosition{4, 8}));
  EXPECT_EQ(s->charAt(2), 0x1F600u);
  EXPECT_EQ(s->charAt(-1), 0u);
  EXPECT_EQ(s->charAt(4), 0u);
  EXPECT_EQ(s->codePointAt(CharPosition{3, 7}), 0x7Au);

  // A string made from a plain narrow literal is in the code page encoding, which can't be read
  // backwards.
  String cp("abc");
  ASSERT_TRUE(cp->hasEncodingId(EncodingCodePage));
  EXPECT_FALSE(cp->canIterateBackwards());
  CharPosition start{0, 0};
  // At the very start there is nothing to step over, so the answer is 0 rather than the exception
  // that any real backward step raises.
  EXPECT_EQ(cp->previousChar(start), 0u);
  CharPosition one{1, 1};
  EXPECT_THROW(cp->previousChar(one), CMethodNotImplementedError);
  // The refused call must not have moved the caller's position.
  EXPECT_EQ(one, (CharPosition{1, 1}));
}

TEST(CodePointCursor, ReadsBlocksBothWaysAndSeeksInTheBlock) {
  // 20 characters of two byte sizes: more than one block of 16.
  std::string text;
  // Each round adds two characters in three bytes, so character n starts at n / 2 * 3 + n % 2; for
  // n = 5 that is 7.
  for (int i = 0; i < 10; ++i) text += "a\xC3\xA9";
  String s = String::fromUTF8(text.c_str());
  CCodePointCursor forward(*s);
  uint32_t c;
  int32_t n = 0;
  while (forward.next(c)) {
    EXPECT_EQ(c, n % 2 ? 0xE9u : 0x61u);
    // After next, getPosition names the character just read and not the one that follows.
    EXPECT_EQ(forward.getPosition(), (CharPosition{n, n / 2 * 3 + n % 2}));
    ++n;
  }
  EXPECT_EQ(n, 20);
  // Once next has returned false there is no current character, and the position is none.
  EXPECT_EQ(forward.getPosition(), CharPosition::none());

  // none as the start together with false for the direction means reading from the end towards the
  // beginning.
  CCodePointCursor backward(*s, CharPosition::none(), false);
  n = 19;
  while (backward.next(c)) {
    EXPECT_EQ(backward.getPosition(), (CharPosition{n, n / 2 * 3 + n % 2}));
    --n;
  }
  EXPECT_EQ(n, -1);

  CCodePointCursor cursor(*s);
  ASSERT_TRUE(cursor.next(c));
  // Index 3 lies in the block that the first next has already read. Its offset is 3 / 2 * 3 + 1 =
  // 4, and the following next must return that character.
  cursor.seek({3, 4});
  ASSERT_TRUE(cursor.next(c));
  EXPECT_EQ(c, 0xE9u);
  EXPECT_EQ(cursor.getPosition(), (CharPosition{3, 4}));
  EXPECT_EQ(cursor.getRemainingCount(), 20);

  // A UTF-16 text whose length is counted only when it is used up.
  CCodePointCursor wide = CCodePointCursor::overUTF16(u"x\U0001F600y");
  // Four UTF-16 units hold three characters, because the surrogate pair counts once.
  EXPECT_EQ(wide.getTotal(), 3);
}

TEST(StringCompareTo, StringsByCodePointOthersByType) {
  P<IString> a = String::fromUTF8("abc").ptr();
  // The second string is put into UTF-16 so that the order can't come from comparing raw bytes.
  P<IString> b = String::fromUTF8("abd").toUTF16().ptr();
  EXPECT_EQ(a->compareTo(b.get()), -1);
  EXPECT_EQ(b->compareTo(a.get()), 1);
  EXPECT_EQ(a->compareTo(String::fromLatin1("abc").get()), 0);
  P<CObject> other(new CObject(), adoptRef);
  // Only inequality is asked for; which of the two types sorts first is left open.
  EXPECT_NE(a->compareTo(other.get()), 0);
}

TEST(StringCollate, FollowsTheRuntimeLocale) {
  // No locale is set here, so beyond equality only the sign is checked, not an exact value.
  String abc = String::fromUTF8("abc");
  EXPECT_EQ(abc->collate(u"abc"), 0);
  EXPECT_LT(abc->collate("abd"), 0);
  EXPECT_GT(String::fromUTF8("b")->collate(*abc), 0);
  EXPECT_EQ(String::fromUTF8("ABC")->collateIgnoreCase("abc"), 0);
  EXPECT_EQ(abc->collateIgnoreCase(*String::fromUTF8("AbC").toUTF32()), 0);
}

TEST(WideTextCompare, IgnoreCase) {
  // Sharp s stays one character and never expands to SS, so the two spellings remain different.
  EXPECT_NE(wideTextCompareIgnoreCase(u"Stra\u00DFe", u"STRASSE"), 0);
  EXPECT_EQ(wideTextCompareIgnoreCase(u"", u""), 0);
  EXPECT_EQ(wideTextCompareIgnoreCase(u"", u"a"), -1);
  EXPECT_EQ(wideTextCompareIgnoreCase(u"a", u""), 1);
  EXPECT_EQ(wideTextCompareIgnoreCase(u"\u00C9T\u00C9", u"\u00E9t\u00E9"), 0);
  // Raw units would give 1, as 'a' is 0x61 and 'B' is 0x42; folding makes it a before b.
  EXPECT_EQ(wideTextCompareIgnoreCase(u"a", u"B"), -1);
}

TEST(WideTextCompare, IgnoreCaseByLocale) {
  // With a null name setlocale only asks for the current locale and changes nothing.
  ASSERT_NE(std::setlocale(LC_CTYPE, nullptr), nullptr);
  EXPECT_EQ(wideTextCompareIgnoreCaseByLocale(u"ABC", u"abc"), 0);
  EXPECT_EQ(wideTextCompareIgnoreCaseByLocale(u"\u00E9", u"a"), 1);
  // Both code points end in the byte 0x41, so a comparison that cut characters down to one byte
  // would wrongly find them equal.
  EXPECT_NE(wideTextCompareIgnoreCaseByLocale(u"\u0141", u"\u0241"), 0);
  EXPECT_EQ(wideTextCompareIgnoreCaseByLocale(u"", u"x"), -1);
}

} // namespace
} // namespace veko

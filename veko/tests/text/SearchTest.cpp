#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "veko/text/CString.h"
#include "veko/text/String.h"

namespace veko {
namespace {

constexpr CharPosition none = CharPosition::none();

std::vector<String> inAllEncodings(const char* utf8, bool narrowToo = true) {
  String u8 = String::fromUTF8(utf8);
  std::vector<String> out = {u8, u8.toUTF16(), u8.toUTF32()};
  if (narrowToo) {
    out.push_back(u8.toCodePage());
    out.push_back(u8.toLatin1());
  }
  return out;
}

TEST(StringFind, BananaInEveryEncoding) {
  for (const String& s : inAllEncodings("banana")) {
    SCOPED_TRACE(s->getEncoding()->getName());
    EXPECT_EQ(s->find("ana").index, 1);
    EXPECT_EQ(s->find("ana", 2).index, 3);
    EXPECT_EQ(s->find(u"ana", CharPosition{2, 2 * (s->getByteLength() / 6)}).index, 3);
    EXPECT_EQ(s->find(*String::fromUTF8("nan")).index, 2);
    EXPECT_EQ(s->find("x"), none);
    EXPECT_EQ(s->find("bananas"), none);
    EXPECT_EQ(s->find(uint32_t('n')).index, 2);
    EXPECT_EQ(s->find(uint32_t('n'), 3).index, 4);
    EXPECT_EQ(s->findLast("ana").index, 3);
    EXPECT_EQ(s->findLast("ana", 2).index, 1);
    EXPECT_EQ(s->findLast("ana", 0), none);
    EXPECT_EQ(s->findLast(uint32_t('a')).index, 5);
    EXPECT_EQ(s->findLast(uint32_t('a'), 4).index, 3);
    EXPECT_EQ(s->findLast(uint32_t('b'), 0).index, 0);
    EXPECT_EQ(s->findLast(uint32_t('x')), none);
    EXPECT_EQ(s->findIgnoreCase("ANA").index, 1);
    EXPECT_EQ(s->findLastIgnoreCase(u"ANA").index, 3);
    EXPECT_EQ(s->findIgnoreCase(uint32_t('N')).index, 2);
    EXPECT_EQ(s->count("ana"), 1);
    EXPECT_EQ(s->count(uint32_t('a')), 3);
    EXPECT_EQ(s->count("a"), 3);
    EXPECT_EQ(s->countIgnoreCase(u"AN"), 2);
  }
}

TEST(StringFind, EmptyNeedleAndEndStart) {
  String s = String::fromUTF8("banana");
  EXPECT_EQ(s->find(""), (CharPosition{0, 0}));
  EXPECT_EQ(s->find("", CharPosition{2, 2}), (CharPosition{2, 2}));
  EXPECT_EQ(s->find("", -1), none);
  EXPECT_EQ(s->find(u"", none), none);
  EXPECT_EQ(s->find("a", -1), none);
  EXPECT_EQ(s->find(uint32_t('a'), -1), none);
  EXPECT_EQ(s->findLast(""), (CharPosition{6, 6}));
  EXPECT_EQ(s->findLast("", 2), (CharPosition{2, 2}));
  EXPECT_EQ(s->count(""), 0);
  EXPECT_EQ(String::fromUTF8("")->find("a"), none);
  EXPECT_EQ(String::fromUTF8("")->findLast(uint32_t('a')), none);
}

TEST(StringFind, PositionsInMultiByteEncodings) {
  // x U+00E9 U+263A U+1F600 x U+263A: byte offsets differ per encoding.
  const char* text = "x\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80x\xE2\x98\xBA";
  const struct {
    EncodingId id;
    CharPosition smiley;   // U+263A, first
    CharPosition grinning; // U+1F600
    CharPosition lastSmiley;
  } cases[] = {
      {EncodingUTF8, {2, 3}, {3, 6}, {5, 11}},
      {EncodingUTF16, {2, 4}, {3, 6}, {5, 12}},
      {EncodingUTF32, {2, 8}, {3, 12}, {5, 20}},
  };
  for (const auto& c : cases) {
    String s = String::fromUTF8(text);
    if (c.id == EncodingUTF16) s = s.toUTF16();
    if (c.id == EncodingUTF32) s = s.toUTF32();
    SCOPED_TRACE(s->getEncoding()->getName());
    EXPECT_EQ(s->find(uint32_t(0x263A)), c.smiley);
    EXPECT_EQ(s->find(u"\U0001F600"), c.grinning);
    EXPECT_EQ(s->find(*String::fromUTF8("\xF0\x9F\x98\x80x")), c.grinning);
    EXPECT_EQ(s->findLast(uint32_t(0x263A)), c.lastSmiley);
    EXPECT_EQ(s->findLast(u"\u263A"), c.lastSmiley);
    EXPECT_EQ(s->findLast(uint32_t(0x263A), c.lastSmiley.index - 1), c.smiley);
    EXPECT_EQ(s->find(u"\u263A", s->advancePosition(c.smiley, 1)), c.lastSmiley);
    EXPECT_EQ(s->findIgnoreCase(u"\u00C9"), s->getPosition(1));
    EXPECT_EQ(s->count(uint32_t(0x263A)), 2);
    // The found position reads back the character.
    EXPECT_EQ(s->codePointAt(c.grinning), 0x1F600u);
  }
}

TEST(StringFind, NarrowNeedleIsLatin1) {
  String s = String::fromUTF8("gr\xC3\xBC\xC3\x9F").toUTF16(); // grüß
  EXPECT_EQ(s->find("\xFC").index, 2);
  EXPECT_EQ(s->findIgnoreCase("\xDC\xDF").index, 2);
}

TEST(StringFind, WideTextsAroundSurrogates) {
  // A lone surrogate is skipped when reading, so a match may span it.
  const char16_t lone[] = {u'x', u'a', 0xDC00, u'b', 0};
  EXPECT_EQ(String(lone)->find(u"ab"), (CharPosition{1, 2}));
  EXPECT_EQ(String(lone)->find("ab"), (CharPosition{1, 2}));
  const char16_t loneEnd[] = {u'a', u'b', u'c', 0xD800, 0};
  EXPECT_EQ(String(loneEnd)->find(u"bc"), (CharPosition{1, 2}));
  EXPECT_EQ(String(loneEnd)->find(u"cd"), none);
  // Pairs count as one character for the index.
  EXPECT_EQ(String(u"\U0001F600\U0001F600abc")->find(u"bc"), (CharPosition{3, 10}));
  EXPECT_EQ(String(u"\U0001F600\U0001F600abc")->find("bc"), (CharPosition{3, 10}));
  EXPECT_EQ(String(u"\U0001F600\U0001F600abc")->find(u"\U0001F600a"), (CharPosition{1, 4}));
  // Long texts: the match and the pairs before it far from the start.
  std::u16string text(40, u'.');
  text += u"\U0001F3B5";
  text += std::u16string(60, u'n');
  text += u"needle";
  text += std::u16string(3, u'.');
  String hay(text.c_str());
  CharPosition found = hay->find(u"needle");
  EXPECT_EQ(found, (CharPosition{40 + 1 + 60, 2 * (40 + 2 + 60)}));
  EXPECT_EQ(hay->find("needle", 50), found);
  EXPECT_EQ(hay->find(u"needles"), none);
  EXPECT_EQ(hay.toUTF32()->find(u"needle").index, found.index);
  text[45] = 0xDC00; // lone, within the run of "n"
  EXPECT_EQ(String(text.c_str())->find(u"needle").index, 40 + 1 + 60 - 1);
}

TEST(StringFind, Latin1TextsByBytes) {
  String s = String::fromLatin1("gr\xFC\xDF gr\xFC\xDF" "e");
  EXPECT_EQ(s->find("\xFC\xDF" "e"), (CharPosition{7, 7}));
  EXPECT_EQ(s->find(*String::fromLatin1("\xFC\xDF"), 3), (CharPosition{7, 7}));
  EXPECT_EQ(s->find(*String::fromLatin1("\xDF" "e!")), none);
  EXPECT_EQ(s->count("gr"), 2);
}

TEST(StringFindAny, ListsAndSets) {
  for (const String& s : inAllEncodings("banana")) {
    SCOPED_TRACE(s->getEncoding()->getName());
    int32_t which = -2;
    const char* naAn[] = {"na", "an"};
    EXPECT_EQ(s->findAny(naAn, 2, 0, &which).index, 1);
    EXPECT_EQ(which, 1);
    const char16_t* anBan[] = {u"an", u"ban", nullptr};
    EXPECT_EQ(s->findAny(anBan, -1, 0, &which).index, 0);
    EXPECT_EQ(which, 1);
    const char* tie[] = {"an", "ana"};
    EXPECT_EQ(s->findAny(tie, 2, 0, &which).index, 1);
    EXPECT_EQ(which, 0);
    String na = String::fromUTF8("NA");
    const IString* strings[] = {na.get()};
    EXPECT_EQ(s->findAny(strings, 1, 0, &which), none);
    EXPECT_EQ(which, -1);
    EXPECT_EQ(s->findAnyIgnoreCase(strings, 1, 0, &which).index, 2);
    EXPECT_EQ(which, 0);

    EXPECT_EQ(s->findAny("xyzn", -1, 0, &which).index, 2);
    EXPECT_EQ(which, 3);
    EXPECT_EQ(s->findAny(u"xyz", 3, 0, &which), none);
    EXPECT_EQ(which, -1);
    const uint32_t set32[] = {'z', 'B', 0};
    EXPECT_EQ(s->findAny(set32, -1), none);
    EXPECT_EQ(s->findAnyIgnoreCase(set32, -1, 0, &which).index, 0);
    EXPECT_EQ(which, 1);

    EXPECT_EQ(s->findLastAny(naAn, 2, -1, &which).index, 4);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(s->findLastAny("bn", 2, 3, &which).index, 2);
    EXPECT_EQ(which, 1);
    EXPECT_EQ(s->findLastAnyIgnoreCase(u"B", -1, -1, &which).index, 0);
    EXPECT_EQ(s->countAny(naAn, 2), 2);
    EXPECT_EQ(s->countAny("ab", -1), 4);
    EXPECT_EQ(s->countAnyIgnoreCase(u"AB", -1), 4);
  }
}

TEST(StringFindLast, CodePageReadsForwards) {
  String cp("banana");
  ASSERT_FALSE(cp->canIterateBackwards());
  EXPECT_EQ(cp->findLast(uint32_t('n')).index, 4);
  EXPECT_EQ(cp->findLast(uint32_t('n'), 3).index, 2);
  EXPECT_EQ(cp->findLastAny("b", -1, 5).index, 0);
  int32_t which = -2;
  EXPECT_EQ(cp->findLastAny("zq", -1, -1, &which), none);
  EXPECT_EQ(which, -1);
}

std::vector<std::string> tokens(const String& s, uint32_t delimiter) {
  std::vector<std::string> out;
  CharPosition p{0, 0};
  while (P<IString> t = s->nextToken(p, delimiter)) out.push_back(String(t).toStdString());
  return out;
}

using Tokens = std::vector<std::string>;

TEST(StringNextToken, SplitsAtDelimiters) {
  EXPECT_EQ(tokens(String::fromUTF8("a,b,,c"), ','), (Tokens{"a", "b", "", "c"}));
  EXPECT_EQ(tokens(String::fromUTF8(""), ','), (Tokens{""}));
  EXPECT_EQ(tokens(String::fromUTF8("a,"), ','), (Tokens{"a", ""}));
  EXPECT_EQ(tokens(String::fromUTF8("\xE2\x98\xBA,\xC3\xA9").toUTF16(), ','), (Tokens{"\xE2\x98\xBA", "\xC3\xA9"}));

  String s = String::fromUTF8("k1 := v1 := v2");
  CharPosition p{0, 0};
  EXPECT_EQ(String(s->nextToken(p, " := ")).toStdString(), "k1");
  EXPECT_EQ(p, (CharPosition{6, 6}));
  EXPECT_EQ(String(s->nextToken(p, u" := ")).toStdString(), "v1");
  EXPECT_EQ(String(s->nextToken(p, *String::fromUTF8(" := "))).toStdString(), "v2");
  EXPECT_EQ(p, none);
  EXPECT_FALSE(s->nextToken(p, " := "));

  // An empty delimiter gives the rest as one token.
  CharPosition q{1, 1};
  EXPECT_EQ(String(s->nextToken(q, "")).toStdString(), "1 := v1 := v2");
  EXPECT_EQ(q, none);

  CharPosition r{0, 0};
  EXPECT_EQ(String(String::fromUTF8("aXbxc")->nextTokenIgnoreCase(r, uint32_t('x'))).toStdString(), "a");
  EXPECT_EQ(String(String::fromUTF8("aXbxc")->nextTokenIgnoreCase(r, "X")).toStdString(), "b");
}

TEST(StringNextToken, AnyOfListOrSet) {
  String s = String::fromUTF8("a\r\nb\nc\r\n");
  const char* ends[] = {"\r\n", "\n", ""};
  std::vector<std::string> lines;
  std::vector<int32_t> whiches;
  CharPosition p{0, 0};
  int32_t which = -2;
  while (P<IString> t = s->nextTokenAny(p, ends, 3, &which)) {
    lines.push_back(String(t).toStdString());
    whiches.push_back(which);
  }
  EXPECT_EQ(lines, (Tokens{"a", "b", "c", ""}));
  EXPECT_EQ(whiches, (std::vector<int32_t>{0, 1, 0, -1}));
  EXPECT_EQ(which, -1);

  String path = String::fromUTF8("a/b\\c");
  CharPosition q{0, 0};
  Tokens parts;
  while (P<IString> t = path->nextTokenAny(q, u"/\\", -1)) parts.push_back(String(t).toStdString());
  EXPECT_EQ(parts, (Tokens{"a", "b", "c"}));
  // An empty entry never matches where it would stand still.
  EXPECT_EQ(s->countAny(ends, 3), 3);
}

// Empty needles end at once with a defined result: a count of 0, the rest
// of the text as one token, the text unchanged.
TEST(StringEmptyNeedle, EndsAtOnce) {
  const char16_t* noWide[] = {u"", nullptr};
  const char* noNarrow[] = {"", ""};
  String empty = String::fromUTF8("");
  const IString* noStrings[] = {empty.get()};
  for (const String& s : inAllEncodings("a,b,c")) {
    SCOPED_TRACE(s->getEncodingId());
    const struct {
      const char* what;
      int32_t count;
    } counts[] = {
        {"count W", s->count(u"")},
        {"count C", s->count("")},
        {"count S", s->count(*empty)},
        {"countIgnoreCase W", s->countIgnoreCase(u"")},
        {"countIgnoreCase S", s->countIgnoreCase(*empty)},
        {"countAny list W", s->countAny(noWide, -1)},
        {"countAny list C", s->countAny(noNarrow, 2)},
        {"countAny list S", s->countAnyIgnoreCase(noStrings, 1)},
        {"countAny empty set", s->countAny(u"", -1)},
        {"countAny empty UTF-32 set", s->countAnyIgnoreCase(static_cast<const uint32_t*>(nullptr), 0)},
    };
    for (const auto& c : counts) EXPECT_EQ(c.count, 0) << c.what;

    using Next = std::function<P<IString>(CharPosition&)>;
    const struct {
      const char* what;
      Next next;
    } splits[] = {
        {"nextToken W", [&](CharPosition& p) { return s->nextToken(p, u""); }},
        {"nextToken S", [&](CharPosition& p) { return s->nextToken(p, *empty); }},
        {"nextTokenIgnoreCase C", [&](CharPosition& p) { return s->nextTokenIgnoreCase(p, ""); }},
        {"nextTokenAny list", [&](CharPosition& p) { return s->nextTokenAny(p, noNarrow, 2); }},
        {"nextTokenAnyIgnoreCase list", [&](CharPosition& p) { return s->nextTokenAnyIgnoreCase(p, noStrings, 1); }},
        {"nextTokenAny empty set", [&](CharPosition& p) { return s->nextTokenAny(p, "", -1); }},
    };
    for (const auto& split : splits) {
      SCOPED_TRACE(split.what);
      CharPosition p = s->getPosition(2);
      P<IString> token = split.next(p);
      ASSERT_TRUE(token);
      EXPECT_EQ(String(token).toStdString(), "b,c");
      EXPECT_EQ(p, none);
      EXPECT_FALSE(split.next(p));
    }

    EXPECT_EQ(s->replace(u"", u"x").get(), s.get());
    EXPECT_EQ(s->replaceIgnoreCase(*empty, *String("x")).get(), s.get());
    EXPECT_EQ(s->replaceAny(noNarrow, 2, "x").get(), s.get());
    EXPECT_EQ(s->replaceAnyIgnoreCase(noWide, -1, u"x").get(), s.get());
    EXPECT_EQ(s->replaceAny(u"", 0, uint32_t{'x'}).get(), s.get());
  }
}

} // namespace
} // namespace veko

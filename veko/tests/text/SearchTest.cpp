/*
 * Tests searching, counting, splitting and replacing in strings of several encodings. A position
 * pairs a character index, the same in every encoding, with a byte offset that depends on the
 * encoding. Most tests use short fixed texts. A generated one compares needles in different
 * encodings, taking the result for the UTF-32 needle as the reference. Token functions take a
 * position by reference and move it past each delimiter, until it becomes none and they return
 * null. The last test covers empty needles, with which counting, splitting and replacing must
 * still come to an end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "veko/text/CString.h"
#include "veko/text/String.h"
#include "veko/text/UnicodeTable.h"

namespace veko {
namespace {

// The result of a search without a match. Given as a start it is valid too, and the search again
// returns none.
constexpr CharPosition none = CharPosition::none();

// All variants are converted from one UTF-8 string, so they hold the same characters. Pass false
// for narrowToo when the text has characters that the code page or Latin-1 cannot hold.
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
    // The byte offset must fit the index. With six letters, getByteLength() / 6 is the width of
    // one character, so index 2 lies at byte 2, 4 or 8.
    EXPECT_EQ(s->find(u"ana", CharPosition{2, 2 * (s->getByteLength() / 6)}).index, 3);
    EXPECT_EQ(s->find(*String::fromUTF8("nan")).index, 2);
    EXPECT_EQ(s->find("x"), none);
    EXPECT_EQ(s->find("bananas"), none);
    EXPECT_EQ(s->find(uint32_t('n')).index, 2);
    EXPECT_EQ(s->find(uint32_t('n'), 3).index, 4);
    EXPECT_EQ(s->findLast("ana").index, 3);
    // For findLast the start is the last index at which a match may begin; the match itself may
    // reach beyond it. From 2 the answer is the "ana" at 1, which ends at index 3. From 0 there is
    // none, as the text begins with "b".
    EXPECT_EQ(s->findLast("ana", 2).index, 1);
    EXPECT_EQ(s->findLast("ana", 0), none);
    EXPECT_EQ(s->findLast(uint32_t('a')).index, 5);
    EXPECT_EQ(s->findLast(uint32_t('a'), 4).index, 3);
    EXPECT_EQ(s->findLast(uint32_t('b'), 0).index, 0);
    EXPECT_EQ(s->findLast(uint32_t('x')), none);
    EXPECT_EQ(s->findIgnoreCase("ANA").index, 1);
    EXPECT_EQ(s->findLastIgnoreCase(u"ANA").index, 3);
    EXPECT_EQ(s->findIgnoreCase(uint32_t('N')).index, 2);
    // Matches are counted without overlap: the "ana" at 1 uses up the "a" at 3, where the second
    // one would begin.
    EXPECT_EQ(s->count("ana"), 1);
    EXPECT_EQ(s->count(uint32_t('a')), 3);
    EXPECT_EQ(s->count("a"), 3);
    EXPECT_EQ(s->countIgnoreCase(u"AN"), 2);
  }
}

TEST(StringFind, EmptyNeedleAndEndStart) {
  String s = String::fromUTF8("banana");
  // An empty needle matches right where the search starts, and for findLast without a start that
  // is the end, index 6. A start of -1 yields none even then. Counting gives 0, since an empty
  // match would never move forward.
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
  // The byte offsets follow from the characters before them. U+1F600 has three in front: 1 + 2 + 3
  // = 6 bytes in UTF-8, 3 * 2 = 6 in UTF-16 and 3 * 4 = 12 in UTF-32.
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
    // Starting one character before the last match shuts that match out, so the first one is
    // found.
    EXPECT_EQ(s->findLast(uint32_t(0x263A), c.lastSmiley.index - 1), c.smiley);
    // advancePosition moves index and byte offset together, so the search resumes just after the
    // first match at a valid character boundary.
    EXPECT_EQ(s->find(u"\u263A", s->advancePosition(c.smiley, 1)), c.lastSmiley);
    // The capital letter finds the small one at index 1. getPosition supplies the byte offset that
    // belongs to this encoding.
    EXPECT_EQ(s->findIgnoreCase(u"\u00C9"), s->getPosition(1));
    EXPECT_EQ(s->count(uint32_t(0x263A)), 2);
    // The found position reads back the character.
    EXPECT_EQ(s->codePointAt(c.grinning), 0x1F600u);
  }
}

TEST(StringFind, NarrowNeedleIsLatin1) {
  String s = String::fromUTF8("gr\xC3\xBC\xC3\x9F").toUTF16(); // grüß
  // The single byte 0xFC has to match the UTF-16 unit 0x00FC, so narrow needles are widened byte
  // by byte and not read as UTF-8. In the next search 0xDC folds to 0xFC.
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
  // The lone high surrogate at the end does not stand for any character, so "cd" runs out of text.
  EXPECT_EQ(String(loneEnd)->find(u"cd"), none);
  // Pairs count as one character for the index.
  EXPECT_EQ(String(u"\U0001F600\U0001F600abc")->find(u"bc"), (CharPosition{3, 10}));
  // Two pairs take 8 bytes but count as two characters. "b" is therefore character 3 at byte 8 + 2
  // = 10.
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
  // Before the match lie 40 dots, one pair and 60 letters: 101 characters but 102 units, hence
  // byte offset 204.
  EXPECT_EQ(found, (CharPosition{40 + 1 + 60, 2 * (40 + 2 + 60)}));
  EXPECT_EQ(hay->find("needle", 50), found);
  EXPECT_EQ(hay->find(u"needles"), none);
  EXPECT_EQ(hay.toUTF32()->find(u"needle").index, found.index);
  // Units 40 and 41 hold the pair and the run of "n" begins at 42, so unit 45 replaces one of its
  // letters. The lone surrogate is not counted, which lowers the index by one to 100.
  text[45] = 0xDC00; // lone, within the run of "n"
  EXPECT_EQ(String(text.c_str())->find(u"needle").index, 40 + 1 + 60 - 1);
}

TEST(StringFind, Latin1TextsByBytes) {
  String s = String::fromLatin1("gr\xFC\xDF gr\xFC\xDF" "e");
  // The same two letters also occur at index 2, but a space follows them there, so a partial match
  // must be given up and the search must go on to 7.
  EXPECT_EQ(s->find("\xFC\xDF" "e"), (CharPosition{7, 7}));
  EXPECT_EQ(s->find(*String::fromLatin1("\xFC\xDF"), 3), (CharPosition{7, 7}));
  // The needle begins to match at the end of the text and then needs one character more than there
  // is. The search must stop at the end and not read on.
  EXPECT_EQ(s->find(*String::fromLatin1("\xDF" "e!")), none);
  EXPECT_EQ(s->count("gr"), 2);
}

// ---- case-insensitive search: the fast paths agree with the cursors ----

// UTF-16 units of code points; lone surrogates stay single units.
std::u16string utf16Of(const std::vector<uint32_t>& cps) {
  std::u16string out;
  for (uint32_t c : cps) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // For 0x1F3B5 the remainder is 0xF3B5. Its upper bits give 0xD800 + 0x3C = 0xD83C and its
      // low ten bits give 0xDC00 + 0x3B5 = 0xDFB5.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

String utf32Of(const std::vector<uint32_t>& cps) {
  return String::fromUTF32(cps.data(), static_cast<int32_t>(cps.size()));
}

// True for an empty list as well. Callers check this before latin1Of, which keeps just the low
// byte of each value and would turn larger ones into other characters.
bool allLatin1(const std::vector<uint32_t>& cps) {
  for (uint32_t c : cps)
    if (c > 0xFF) return false;
  return true;
}

std::string latin1Of(const std::vector<uint32_t>& cps) {
  std::string out;
  for (uint32_t c : cps) out += static_cast<char>(c);
  return out;
}

// Goes through all code points. If one folded across 0xFFFF, its folded form would have a
// different number of UTF-16 units, and comparing unit by unit would get out of step.
TEST(StringFindIgnoreCase, NoCharacterFoldsAcrossTheBMPEdge) {
  // The folded search on UTF-16 units relies on this.
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) EXPECT_EQ(foldCase(c) > 0xFFFF, c > 0xFFFF) << std::hex << c;
}

TEST(StringFindIgnoreCase, FoldingEdgeCases) {
  struct Case {
    const char* hay;    // UTF-8
    const char* needle; // UTF-8
    // The index counts characters and is the same for all encodings; -1 stands for no match.
    int32_t index;
  };
  // Folding maps one character to one character, which is why sharp s does not match "SS". The
  // rows with pairs also check that a character of two units counts once: in the Music note row,
  // "b" follows the note, a space and "a", so its index is 3.
  const Case cases[] = {
      {"the KELVIN \xE2\x84\xAA" "elvin", "kel", 4},       // K folds to k
      {"x \xE2\x84\xAA" "elvin", "KEL", 2},                // so does the Kelvin sign
      {"\xC4\xB0stanbul", "ISTAN", 0},                     // capital I with dot folds to i
      {"\xC4\xB1stanbul", "ISTAN", -1},                    // dotless i stays
      {"\xCE\xA3\xCE\xA3 \xCF\x83", "\xCF\x82", -1},       // final sigma is its own
      {"\xCE\xA3\xCE\xA3 \xCF\x83", "\xCF\x83\xCF\x83", 0},
      {"stra\xC3\x9F" "e", "STRASSE", -1},                 // no full folding
      {"STRA\xC3\x9F" "E", "a\xC3\x9F" "e", 3},
      {"\xC3\x80 \xC3\xA0", "\xC3\xA0 \xC3\x80", 0},
      {"\xC5\xB8 \xC3\xBF", "\xC3\xBF \xC5\xB8", 0},
      {"\xF0\x90\x90\x80\xF0\x90\x90\xA8x", "\xF0\x90\x90\xA8\xF0\x90\x90\x80X", 0}, // Deseret pairs
      {"\xF0\x9F\x8E\xB5 ab \xF0\x9F\x8E\xB5 AB", "b \xF0\x9F\x8E\xB5 a", 3},
      {"\xE6\x97\xA5 Music \xE6\x97\xA5", "MUSIC \xE6\x97\xA5", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hay);
    String hay = String::fromUTF8(c.hay);
    String needle = String::fromUTF8(c.needle);
    // All nine combinations of text and needle encoding are tried. Only the index is compared,
    // because byte offsets differ between the encodings.
    for (const String& h : {hay.toUTF16(), hay.toUTF32(), hay})
      for (const String& n : {needle.toUTF16(), needle.toUTF32(), needle}) {
        CharPosition found = h->findIgnoreCase(*n, 0);
        EXPECT_EQ(found.isNone() ? -1 : found.index, c.index);
      }
  }
}

// Generated texts, searched with UTF-16 and Latin-1 needles (the unit
// paths) and the same needle in UTF-32 (the cursors): the answers agree.
TEST(StringFindIgnoreCase, UnitPathsAgreeWithTheCursors) {
  // Many of these have a case partner in another range, such as 0xFF in Latin-1 and 0x178 outside
  // it, or the Kelvin sign 0x212A and plain "k". The last two entries are surrogates for the
  // rounds with lone units. There is no 0, as the searches by pointer end at a terminator.
  const uint32_t alphabet[] = {'a',    'A',    'b',    'B',    'k',     'K',     0x212A,  's',    'S',    0x017F,
                               0xDF,   0xC0,   0xE0,   0xFF,   0x178,   0x130,   'i',     'I',    0x131,  0x3A3,
                               0x3C3,  0x3C2,  0xB5,   0x39C,  0x3BC,   0x416,   0x436,   0x65E5, ' ',    0x10400,
                               0x10428, 0x1F3B5, 0xD800, 0xDC00};
  constexpr int AlphabetSize = sizeof(alphabet) / sizeof(alphabet[0]);
  // A fixed seed gives the same texts on every run, so the round number in a failure message is
  // enough to repeat it. The arithmetic wraps as unsigned, and the lowest eight bits are dropped
  // because they vary least in a generator of this kind.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  auto pick = [&](bool lone, bool latin1) {
    // Draws again until the character is allowed. The loop can end under every combination of
    // filters, since plain letters pass both.
    for (;;) {
      uint32_t c = alphabet[next(AlphabetSize)];
      if (!lone && c >= 0xD800 && c < 0xE000) continue;
      if (latin1 && c > 0xFF) continue;
      return c;
    }
  };
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    // Every fifth round allows surrogates and every third one keeps to Latin-1. Where both apply,
    // the Latin-1 filter still removes the surrogates.
    bool lone = round % 5 == 0;
    bool latin1 = round % 3 == 0;
    std::vector<uint32_t> hay(next(70));
    for (uint32_t& c : hay) c = pick(lone, latin1);
    std::vector<uint32_t> needle;
    // The check for an empty text has to come first: next takes a remainder, so a bound of 0 would
    // divide by zero.
    if (!hay.empty() && next(3) != 0) {
      // A piece of the text, with its case changed here and there.
      size_t from = next(static_cast<uint32_t>(hay.size()));
      // At least one and at most eight characters, and never beyond the end of the text, because
      // from is below hay.size() and next stays below its bound.
      size_t count = 1 + next(static_cast<uint32_t>(std::min<size_t>(hay.size() - from, 8)));
      for (size_t i = from; i < from + count; ++i) {
        uint32_t c = hay[i];
        // UTF-8 reading skips surrogates, so a needle with one would not mean the same in all its
        // forms. The letter put in its place may cost this round its match, which does no harm.
        if (c >= 0xD800 && c < 0xE000) c = 'a';
        uint32_t r = next(3);
        // Upper case, lower case and unchanged are chosen with about equal chance. Upper case can
        // leave Latin-1, as 0xFF becomes 0x178, so the needle is tested again with allLatin1
        // before its narrow form is used.
        needle.push_back(r == 0 ? CUnicodeTable::toUpper(c) : r == 1 ? CUnicodeTable::toLower(c) : c);
      }
    } else {
      needle.resize(1 + next(4));
      for (uint32_t& c : needle) c = pick(false, latin1);
    }
    std::u16string hay16 = utf16Of(hay);
    std::u16string needle16 = utf16Of(needle);
    String wideHay(hay16.c_str(), static_cast<int32_t>(hay16.size()));
    String wideNeedle(needle16.c_str(), static_cast<int32_t>(needle16.size()));
    String needle32 = utf32Of(needle);
    String needle8 = needle32.toUTF8();
    std::vector<String> hays = {wideHay};
    // Decided by the content and not by the round, so an empty text or one that happens to fit is
    // searched in Latin-1 too.
    if (allLatin1(hay)) hays.push_back(String::fromLatin1(latin1Of(hay).c_str(), static_cast<int32_t>(hay.size())));
    for (const String& h : hays) {
      // The start may equal the length, which covers a search from the very end. getLength counts
      // characters, so lone surrogates in the text do not enlarge the range.
      int32_t start = static_cast<int32_t>(next(static_cast<uint32_t>(h->getLength() + 1)));
      SCOPED_TRACE(testing::Message() << "round " << round << " start " << start);
      CharPosition expected = h->findIgnoreCase(*needle32, start);
      EXPECT_EQ(h->findIgnoreCase(*wideNeedle, start), expected);
      EXPECT_EQ(h->findIgnoreCase(needle16.c_str(), start), expected);
      EXPECT_EQ(h->findIgnoreCase(*needle8, start), expected);
      // Limited to ASCII, which the code page represents with the same values, so that the
      // conversion cannot change the needle.
      if (std::all_of(needle.begin(), needle.end(), [](uint32_t c) { return c < 0x80; })) {
        EXPECT_EQ(h->findIgnoreCase(*needle8.toCodePage(), start), expected);
      }
      if (allLatin1(needle)) {
        EXPECT_EQ(h->findIgnoreCase(latin1Of(needle).c_str(), start), expected);
      }
      EXPECT_EQ(h->findLastIgnoreCase(*wideNeedle, start), h->findLastIgnoreCase(*needle32, start));
      EXPECT_EQ(h->countIgnoreCase(*wideNeedle), h->countIgnoreCase(*needle32));
      // Counts searches that found something. If both sides returned none each time, the
      // comparisons would agree without proving anything.
      if (!expected.isNone()) ++checked;
    }
  }
  EXPECT_GT(checked, 1000); // the texts gave the matches a real test needs
}

TEST(StringFindAny, ListsAndSets) {
  for (const String& s : inAllEncodings("banana")) {
    SCOPED_TRACE(s->getEncoding()->getName());
    // Starts at a value that no call returns, so a call that fails to set it is noticed.
    int32_t which = -2;
    const char* naAn[] = {"na", "an"};
    // The earliest position wins, not the order of the list: "an" is at 1 and "na" at 2, so which
    // is 1.
    EXPECT_EQ(s->findAny(naAn, 2, 0, &which).index, 1);
    EXPECT_EQ(which, 1);
    // With a count of -1 the list ends at the null pointer.
    const char16_t* anBan[] = {u"an", u"ban", nullptr};
    EXPECT_EQ(s->findAny(anBan, -1, 0, &which).index, 0);
    EXPECT_EQ(which, 1);
    // Both entries match at index 1, and then the first in the list is reported, although the
    // second is longer.
    const char* tie[] = {"an", "ana"};
    EXPECT_EQ(s->findAny(tie, 2, 0, &which).index, 1);
    EXPECT_EQ(which, 0);
    String na = String::fromUTF8("NA");
    const IString* strings[] = {na.get()};
    EXPECT_EQ(s->findAny(strings, 1, 0, &which), none);
    EXPECT_EQ(which, -1);
    EXPECT_EQ(s->findAnyIgnoreCase(strings, 1, 0, &which).index, 2);
    EXPECT_EQ(which, 0);

    // A plain string acts as a set of single characters, and which is the place within the set:
    // "n" is entry 3. A length of -1 means up to the terminator.
    EXPECT_EQ(s->findAny("xyzn", -1, 0, &which).index, 2);
    EXPECT_EQ(which, 3);
    EXPECT_EQ(s->findAny(u"xyz", 3, 0, &which), none);
    EXPECT_EQ(which, -1);
    const uint32_t set32[] = {'z', 'B', 0};
    EXPECT_EQ(s->findAny(set32, -1), none);
    EXPECT_EQ(s->findAnyIgnoreCase(set32, -1, 0, &which).index, 0);
    EXPECT_EQ(which, 1);

    // For the backward searches a start of -1 means the end of the text, whereas find returns none
    // for it.
    EXPECT_EQ(s->findLastAny(naAn, 2, -1, &which).index, 4);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(s->findLastAny("bn", 2, 3, &which).index, 2);
    EXPECT_EQ(which, 1);
    EXPECT_EQ(s->findLastAnyIgnoreCase(u"B", -1, -1, &which).index, 0);
    // Counting goes on after each match: "an" at 1 and "an" at 3 use up the letters from which
    // "na" could be formed.
    EXPECT_EQ(s->countAny(naAn, 2), 2);
    EXPECT_EQ(s->countAny("ab", -1), 4);
    EXPECT_EQ(s->countAnyIgnoreCase(u"AB", -1), 4);
  }
}

TEST(StringFindLast, CodePageReadsForwards) {
  String cp("banana");
  // Makes sure of the premise: without backward reading, findLast has to go forwards and remember
  // the latest match that does not begin after the start.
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
  // The same position is handed to each call, which moves it past the delimiter. The loop ends
  // when a null token comes back.
  CharPosition p{0, 0};
  while (P<IString> t = s->nextToken(p, delimiter)) out.push_back(String(t).toStdString());
  return out;
}

using Tokens = std::vector<std::string>;

TEST(StringNextToken, SplitsAtDelimiters) {
  EXPECT_EQ(tokens(String::fromUTF8("a,b,,c"), ','), (Tokens{"a", "b", "", "c"}));
  // An empty text is one empty token, and a delimiter at the end is followed by one more empty
  // token. The number of tokens is therefore the number of delimiters plus one.
  EXPECT_EQ(tokens(String::fromUTF8(""), ','), (Tokens{""}));
  EXPECT_EQ(tokens(String::fromUTF8("a,"), ','), (Tokens{"a", ""}));
  EXPECT_EQ(tokens(String::fromUTF8("\xE2\x98\xBA,\xC3\xA9").toUTF16(), ','), (Tokens{"\xE2\x98\xBA", "\xC3\xA9"}));

  String s = String::fromUTF8("k1 := v1 := v2");
  CharPosition p{0, 0};
  EXPECT_EQ(String(s->nextToken(p, " := ")).toStdString(), "k1");
  // "k1" takes indexes 0 and 1 and the delimiter 2 to 5, so the next token starts at 6.
  EXPECT_EQ(p, (CharPosition{6, 6}));
  EXPECT_EQ(String(s->nextToken(p, u" := ")).toStdString(), "v1");
  EXPECT_EQ(String(s->nextToken(p, *String::fromUTF8(" := "))).toStdString(), "v2");
  // The last token sets the position to none. This is how the following call can tell that the
  // text is used up, and not that an empty token remains.
  EXPECT_EQ(p, none);
  EXPECT_FALSE(s->nextToken(p, " := "));

  // An empty delimiter gives the rest as one token.
  CharPosition q{1, 1};
  EXPECT_EQ(String(s->nextToken(q, "")).toStdString(), "1 := v1 := v2");
  EXPECT_EQ(q, none);

  CharPosition r{0, 0};
  EXPECT_EQ(String(String::fromUTF8("aXbxc")->nextTokenIgnoreCase(r, uint32_t('x'))).toStdString(), "a");
  // The position carries over to a second string object. That works because both hold the same
  // text in the same encoding, so index and offset still fit.
  EXPECT_EQ(String(String::fromUTF8("aXbxc")->nextTokenIgnoreCase(r, "X")).toStdString(), "b");
}

TEST(StringNextToken, AnyOfListOrSet) {
  String s = String::fromUTF8("a\r\nb\nc\r\n");
  // At a line end of two characters, "\r\n" matches one position earlier than "\n" and is taken
  // whole, so no stray "\r" stays in the token.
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
  // The final token ends with the text and not at a delimiter, so its entry is -1.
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
  // noStrings holds a plain pointer into this string, so the string has to live as long as the
  // array is used.
  String empty = String::fromUTF8("");
  const IString* noStrings[] = {empty.get()};
  for (const String& s : inAllEncodings("a,b,c")) {
    SCOPED_TRACE(s->getEncodingId());
    // The counts are worked out while the array is filled; the loop then compares them and names
    // the overload that failed.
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
    // One function type for all overloads lets a single loop check them. The lambdas capture by
    // reference and are called within the same round of the outer loop.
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
      // Starts behind "a,", so the token must be the rest of the text from the given position and
      // not the whole of it.
      CharPosition p = s->getPosition(2);
      P<IString> token = split.next(p);
      ASSERT_TRUE(token);
      EXPECT_EQ(String(token).toStdString(), "b,c");
      EXPECT_EQ(p, none);
      EXPECT_FALSE(split.next(p));
    }

    // Pointers are compared, not contents: when nothing is replaced, the same string object must
    // come back instead of an equal copy.
    EXPECT_EQ(s->replace(u"", u"x").get(), s.get());
    EXPECT_EQ(s->replaceIgnoreCase(*empty, *String("x")).get(), s.get());
    EXPECT_EQ(s->replaceAny(noNarrow, 2, "x").get(), s.get());
    EXPECT_EQ(s->replaceAnyIgnoreCase(noWide, -1, u"x").get(), s.get());
    EXPECT_EQ(s->replaceAny(u"", 0, uint32_t{'x'}).get(), s.get());
  }
}

} // namespace
} // namespace veko

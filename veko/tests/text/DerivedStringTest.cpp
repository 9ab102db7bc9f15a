/*
 * Tests the operations that derive one string from another: substrings, insertions, replacements,
 * trims and case mapping. Most cases run in five encodings and are compared as UTF-8 text, so one
 * expected literal serves them all. Beside the text they check what kind of object comes back: a
 * slice over the source, a new string, or the source itself when a replacement or case mapping
 * changes nothing. They also fix when the encoding is kept, when an edit moves to UTF-8, and which
 * arguments are refused with CInvalidArgError.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/text/CString.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/String.h"

namespace veko::test {

namespace {

// The same text in each encoding; the code page is Windows-1252.
String inEncoding(EncodingId id, const char* utf8) {
  String s = String::fromUTF8(utf8);
  // UTF-16 is reached through toWChar, and the default branch returns the UTF-8 source unchanged.
  // Texts passed in must fit Latin-1 and the code page, or the narrow copies would no longer hold
  // the same text.
  switch (id) {
  case EncodingCodePage: return s.toCodePage();
  case EncodingLatin1: return s.toLatin1();
  case EncodingUTF16: return s.toWChar();
  case EncodingUTF32: return s.toUTF32();
  default: return s;
  }
}

const EncodingId allEncodings[] = {EncodingCodePage, EncodingLatin1, EncodingUTF8, EncodingUTF16, EncodingUTF32};

std::string text(const String& s) { return s.toStdString(); }
// Wraps the pointer in a String, so results of the interface methods and String values can be
// compared in the same way.
std::string text(const P<IString>& s) { return String(s).toStdString(); }

// Looks at the runtime class, because a slice and a full string read alike through IString; a null
// pointer gives false.
bool isSlice(const P<IString>& s) { return dynamic_cast<CStringSlice*>(s.get()) != nullptr; }

// A new string's bytes and counts agree with its text.
void expectConsistent(const P<IString>& s) {
  // Counts the characters again from the raw bytes and compares that with the stored length. This
  // catches an edit whose text looks right but whose recorded length is wrong, which would mislead
  // later index arithmetic.
  const CString& c = asCString(*s);
  EXPECT_EQ(c.encodingPtr()->countChars(c.getData(), c.getByteLength(), 0), c.getLength());
}

} // namespace

TEST(DerivedString, SubstringsAreSlices) {
  for (EncodingId id : allEncodings) {
    SCOPED_TRACE(id);
    String abc = inEncoding(id, "abc");
    // The second argument is an end index and not a count, and -1 stands for the end of the text.
    // Even the whole range gives a separate slice object and not the source.
    P<IString> whole = abc->substring(0, -1);
    EXPECT_TRUE(isSlice(whole));
    EXPECT_NE(whole.get(), abc.get());
    EXPECT_EQ(text(whole), "abc");
    // A slice doesn't claim a terminator, even when it reaches the end of a terminated source;
    // code that needs one has to call toTerminated.
    EXPECT_FALSE(whole->isTerminated());
    EXPECT_EQ(text(abc->substring(1, 1)), "");
    EXPECT_EQ(text(abc->substring(1, 3)), "bc");
    // The offset of index 1 is 1, 2 or 4 bytes depending on the encoding, so it is asked from the
    // string and not written as a number.
    EXPECT_EQ(text(abc->substring(CharPosition{1, abc->getPosition(1).offset}, CharPosition::none())), "bc");
    EXPECT_EQ(abc->substring(1, 3)->getEncodingId(), id);
  }
  EXPECT_EQ(text(String("Hello").substring(2, -1)), "llo");
  EXPECT_EQ(text(String("Hello").substring(0, 0)), "");
  // Starting exactly at the end is allowed and gives an empty text. A start of -1 means the same
  // place.
  EXPECT_EQ(text(String("Hello").substring(5, -1)), "");
  EXPECT_EQ(text(String("Hello").substring(-1, -1)), "");
}

// Positions, indices and counts outside the string are refused instead of
// reading beyond its bytes; -1 and {-1, -1} still mean the end.
TEST(DerivedString, OutOfRangeArgumentsAreRefused) {
  for (EncodingId id : allEncodings) {
    SCOPED_TRACE(id);
    String s = inEncoding(id, "h\xC3\xA9llo");
    int32_t step = s->getPosition(1).offset; // bytes per character here
    // The text has five characters, so index 5 is the end and still valid, while 6 is the first
    // index refused. The lambdas capture s and step by reference and are run within the same round
    // of the loop, while both still exist.
    const struct {
      const char* what;
      std::function<void()> call;
    } refused[] = {
        {"start before the text", [&] { s->substring(-2, 3); }},
        {"start past the end", [&] { s->substring(6, -1); }},
        {"end past the end", [&] { s->substring(0, 6); }},
        {"end before start", [&] { s->substring(3, 1); }},
        {"end position before start", [&] { s->substring(s->getPosition(3), s->getPosition(1)); }},
        {"offset past the bytes", [&] { s->substring(CharPosition{1, 99}, CharPosition::none()); }},
        {"negative offset", [&] { s->substring(CharPosition{1, -5}, CharPosition::none()); }},
        {"index without its offset", [&] { s->substring(CharPosition{4, 0}, CharPosition::none()); }},
        {"count past the end", [&] { s->replaceRange(1, 50, u"-"); }},
        {"count from the end", [&] { s->replaceRange(-1, 1, "-"); }},
        {"negative count", [&] { s->replaceRange(1, -2, "-"); }},
        {"replace start past the end", [&] { s->replaceRange(6, 0, "-"); }},
        {"replace position past the bytes", [&] { s->replaceRange(CharPosition{5, 99}, 0, *String("-")); }},
        {"index past the end", [&] { s->getPosition(6); }},
        {"index before the text", [&] { s->getPosition(-2); }},
        {"advance past the end", [&] { s->advancePosition(s->getPosition(3), 3); }},
        {"advance before the start", [&] { s->advancePosition(s->getPosition(1), -2); }},
        {"advance from a foreign offset", [&] { s->advancePosition(CharPosition{2, 2 * step + 1000}, 1); }},
        {"read back from past the bytes", [&] { CharPosition p{5, 1000}; s->previousChar(p); }},
        {"search from past the end", [&] { s->find("l", 9); }},
        {"search from a foreign position", [&] { s->find(uint32_t{'l'}, CharPosition{2, -3}); }},
        {"compare from past the end", [&] { s->compare("llo", 9); }},
    };
    for (const auto& c : refused) {
      SCOPED_TRACE(c.what);
      EXPECT_THROW(c.call(), CInvalidArgError);
    }
    // The end is a valid place to insert, written as -1 or as 5, as long as nothing is to be
    // removed there. A count of 1 from the end is among the refused calls above.
    EXPECT_EQ(text(s->replaceRange(-1, 0, "!")), "h\xC3\xA9llo!");
    EXPECT_EQ(text(s->replaceRange(5, 0, u"!")), "h\xC3\xA9llo!");
    EXPECT_EQ(text(s->substring(s->getPosition(5), CharPosition::none())), "");
    // none counts as the end when advancing, so one step back reaches the last character, index 4.
    EXPECT_EQ(s->advancePosition(CharPosition::none(), -1), s->getPosition(4));
    EXPECT_EQ(s->getPosition(5), (CharPosition{5, s->getByteLength()}));
  }
  // In multi-byte encodings an offset inside a character is no position.
  String utf8 = String::fromUTF8("h\xC3\xA9llo");
  // In UTF-8 the second character takes bytes 1 and 2, so offset 2 would cut it in half.
  EXPECT_THROW(utf8->substring(CharPosition{1, 2}, CharPosition::none()), CInvalidArgError);
  // In UTF-16 a takes bytes 0 and 1, the surrogate pair 2 to 5, and b starts at 6. Offset 4
  // therefore falls between the two surrogates and offset 1 inside the first unit, while {2, 6} is
  // the real position of b.
  String utf16 = String::fromUTF8("a\xF0\x9F\x98\x80" "b").toWChar();
  EXPECT_THROW(utf16->substring(CharPosition{2, 4}, CharPosition::none()), CInvalidArgError);
  EXPECT_THROW(utf16->substring(CharPosition{1, 1}, CharPosition::none()), CInvalidArgError);
  EXPECT_EQ(text(utf16->substring(CharPosition{2, 6}, CharPosition::none())), "b");
}

TEST(DerivedString, SliceKeepsItsSourceAlive) {
  P<IString> slice;
  {
    // hello goes out of scope before the slice is read, so the slice itself has to hold on to the
    // bytes it points into.
    String hello = String::fromUTF8("Hello");
    slice = hello->substring(1, 3);
  }
  EXPECT_EQ(text(slice), "el");
  P<IString> terminated = slice->toTerminated();
  EXPECT_TRUE(terminated->isTerminated());
  EXPECT_EQ(text(terminated), "el");
}

TEST(DerivedString, Splices) {
  for (EncodingId id : allEncodings) {
    SCOPED_TRACE(id);
    String abc = inEncoding(id, "abc");
    // Appending nothing still makes a new terminated string, unlike replace, which returns its
    // source when nothing is found.
    P<IString> same = abc->append(u"");
    EXPECT_NE(same.get(), abc.get());
    EXPECT_EQ(text(same), "abc");
    EXPECT_TRUE(same->isTerminated());
    EXPECT_EQ(text(abc->append("de")), "abcde");
    EXPECT_EQ(text(abc->append(*String::fromUTF8("\xC3\xA9"))), "abc\xC3\xA9");
    EXPECT_EQ(text(abc->prepend("x")), "xabc");
    EXPECT_EQ(text(abc->prepend(u"xy")), "xyabc");
    EXPECT_EQ(text(abc->replaceRange(1, 1, "XY")), "aXYc");
    // A count of -1 removes everything from the start index on, so both b and c go.
    EXPECT_EQ(text(abc->replaceRange(1, -1, "XY")), "aXY");
    EXPECT_EQ(text(abc->replaceRange(0, 3, u"")), "");
    EXPECT_EQ(text(abc->replaceRange(abc->getPosition(2), 1, *String("Z"))), "abZ");
    EXPECT_EQ(text(abc->replaceRange(-1, 0, "!")), "abc!");
    P<IString> r = abc->replaceRange(1, 1, "XY");
    EXPECT_EQ(r->getEncodingId(), id);
    // Three characters less the one removed plus two inserted make 4, counted in characters
    // whatever the encoding.
    EXPECT_EQ(r->getLength(), 4);
    expectConsistent(r);
  }
  EXPECT_EQ(text(String("abc") + "d" + String(u"e")), "abcde");
  EXPECT_EQ(text("x" + String("abc")), "xabc");
}

TEST(DerivedString, InsertionsFallBackToUTF8) {
  // Latin-1 writes a question mark for what it cannot hold.
  P<IString> latin = String::fromLatin1("abc")->append(u"\u20AC");
  // Latin-1 never leaves its encoding here: the character is lost but the encoding stays. The code
  // page case that follows does the opposite.
  EXPECT_EQ(latin->getEncodingId(), EncodingLatin1);
  EXPECT_EQ(text(latin), "abc?");

  // The code page cannot hold U+4E2D: the edit happens on a UTF-8 copy.
  P<IString> cp = String("abc")->append(u"\u4E2D");
  EXPECT_EQ(cp->getEncodingId(), EncodingUTF8);
  EXPECT_EQ(text(cp), "abc\xE4\xB8\xAD");
  expectConsistent(cp);
  // The fallback re-encodes the whole text, not just the insertion: the two 0xE9 bytes around the
  // edit become C3 A9 each.
  EXPECT_EQ(text(String("\xE9t\xE9")->replaceRange(1, 1, u"\u4E2D")), "\xC3\xA9\xE4\xB8\xAD\xC3\xA9");

  // The euro sign is in Windows-1252: no fallback.
  P<IString> euro = String("abc")->prepend(u"\u20AC");
  EXPECT_EQ(euro->getEncodingId(), EncodingCodePage);
  EXPECT_EQ(text(euro), "\xE2\x82\xAC" "abc");

  // UTF-16 holds every scalar value; a lone surrogate goes to UTF-8.
  const uint32_t smile[] = {0x1F600, 0};
  P<IString> wide = String(u"ab")->append(*String(smile));
  EXPECT_EQ(wide->getEncodingId(), EncodingUTF16);
  // Two letters and one surrogate pair are four units of two bytes, so 8 bytes.
  EXPECT_EQ(wide->getByteLength(), 8);
  const uint32_t surrogate[] = {0xD800, 0};
  EXPECT_EQ(String(u"ab")->append(*String(surrogate))->getEncodingId(), EncodingUTF8);

}

// Code points beyond U+10FFFF fit no fallback: inserting or searching one is
// refused, in every encoding, instead of falling back without end.
TEST(DerivedString, CodePointsBeyondUnicodeAreRefused) {
  // 0x110000 is the first value past the last Unicode code point. The good letters around it show
  // that one bad character is enough to refuse the whole argument.
  const uint32_t beyond[] = {'x', 0x110000, 'y', 0};
  String bad(beyond);
  // 'a' does occur in "banana", so a search that stopped at the first member found would miss the
  // invalid one; the set has to be checked in full.
  const uint32_t badSet[] = {'a', 0xFFFFFFFF, 0};
  for (EncodingId id : allEncodings) {
    SCOPED_TRACE(id);
    String s = inEncoding(id, "banana");
    // The refusal must not depend on a match: replacing "q", which the text lacks, with the bad
    // text also throws. Otherwise the same faulty argument would pass or fail depending on the
    // data.
    const struct {
      const char* what;
      std::function<void()> call;
    } refused[] = {
        {"append", [&] { s->append(*bad); }},
        {"prepend", [&] { s->prepend(*bad); }},
        {"replaceRange", [&] { s->replaceRange(1, 1, *bad); }},
        {"replace text", [&] { s->replace(*String("a"), *bad); }},
        {"replace text, nothing found", [&] { s->replace(*String("q"), *bad); }},
        {"replace code point with", [&] { s->replace(uint32_t{'a'}, 0x110000u); }},
        {"replace code point what", [&] { s->replace(0x110000u, uint32_t{'a'}); }},
        {"replaceAny set with", [&] { s->replaceAny("an", -1, 0x200000u); }},
        {"replaceAny in a UTF-32 set", [&] { s->replaceAny(badSet, -1, uint32_t{'-'}); }},
        {"find", [&] { s->find(0x110000u); }},
        {"findIgnoreCase", [&] { s->findIgnoreCase(0x110000u, 0); }},
        {"findLast", [&] { s->findLast(0x110000u); }},
        {"find a text", [&] { s->find(*bad); }},
        {"findAny set", [&] { s->findAny(badSet, -1); }},
        {"count", [&] { s->count(0x110000u); }},
        {"countAny set", [&] { s->countAny(badSet, -1); }},
        {"nextToken", [&] { CharPosition p{0, 0}; s->nextToken(p, 0x110000u); }},
        {"trim", [&] { s->trim(0x110000u); }},
        {"trimAny set", [&] { s->trimAny(badSet, -1); }},
    };
    for (const auto& c : refused) {
      SCOPED_TRACE(c.what);
      EXPECT_THROW(c.call(), CInvalidArgError);
    }
  }
  // The largest code point is still written and found.
  const uint32_t last[] = {0x10FFFF, 0};
  P<IString> edited = String::fromUTF8("a")->append(*String(last));
  EXPECT_EQ(edited->getLength(), 2);
  EXPECT_EQ(edited->find(0x10FFFFu).index, 1);
  // Converting constructors still drop what the target cannot hold.
  EXPECT_EQ(bad.toUTF8().toStdString(), "xy");
}

TEST(DerivedString, ReplaceEveryOccurrence) {
  struct Case {
    const char* haystack;
    const char* what;
    const char* with;
    const char* expected;
  };
  // After a match the search resumes behind it. In "aaa" the match at 0 uses up two letters and
  // leaves one, giving "ba". In "banana" the "ana" at 1 hides the overlapping one at 3, giving
  // "b-na".
  const std::vector<Case> cases = {
      {"aaa", "aa", "b", "ba"},            // left to right, no overlap
      {"banana", "ana", "-", "b-na"},      //
      {"banana", "a", "", "bnn"},          // removal
      {"a.b.c", ".", "::", "a::b::c"},     //
      {"abc", "abc", "xyz", "xyz"},        //
      {"abc", "abcd", "x", "abc"},         // longer than the text
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", "e", "ete"}, //
  };
  for (EncodingId id : allEncodings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.haystack) + " / " + c.what + " enc " + std::to_string(id));
      String s = inEncoding(id, c.haystack);
      // The needle and its replacement stay in UTF-8 while the text changes encoding, so most
      // rounds mix encodings. The calls below repeat the case with wide pointers and with Latin-1
      // strings, which can hold every text in the table.
      String what = String::fromUTF8(c.what);
      String with = String::fromUTF8(c.with);
      P<IString> r = s->replace(*what, *with);
      EXPECT_EQ(text(r), c.expected);
      EXPECT_EQ(text(s->replace(what.toTerminatedWChar().wideData(), with.toTerminatedWChar().wideData())),
                c.expected);
      EXPECT_EQ(text(s.replace(what.toLatin1(), with.toLatin1())), c.expected);
      expectConsistent(r);
    }
  }
  String abc("abc");
  // When nothing is replaced the source object itself comes back, which is why pointers are
  // compared here and not texts.
  EXPECT_EQ(abc->replace("x", "y").get(), abc.get());
  EXPECT_EQ(abc->replace("", "y").get(), abc.get()); // an empty needle replaces nothing
  // A null needle is treated like an empty one and replaces nothing.
  EXPECT_EQ(abc->replace(static_cast<const char*>(nullptr), "y").get(), abc.get());
  EXPECT_EQ(text(String("banana")->replace(uint32_t{'a'}, uint32_t{'o'})), "bonono");
  EXPECT_EQ(text(String("banana")->replace(*String(u"an"), *String::fromUTF8("AN"))), "bANANa");
}

TEST(DerivedString, ReplaceKeepsTheEncodingOrFallsBack) {
  // The code page can't hold U+1F600, so the result moves to UTF-8. It still counts six
  // characters, though it now takes 3 + 3 * 4 = 15 bytes.
  P<IString> cp = String("banana")->replace(uint32_t{'a'}, uint32_t{0x1F600});
  EXPECT_EQ(cp->getEncodingId(), EncodingUTF8);
  EXPECT_EQ(text(cp), "b\xF0\x9F\x98\x80n\xF0\x9F\x98\x80n\xF0\x9F\x98\x80");
  EXPECT_EQ(cp->getLength(), 6);
  expectConsistent(cp);

  // The same replacement in Latin-1 keeps the encoding and writes a question mark for each
  // character it can't hold.
  P<IString> latin = String::fromLatin1("banana")->replace(uint32_t{'a'}, uint32_t{0x1F600});
  EXPECT_EQ(latin->getEncodingId(), EncodingLatin1);
  EXPECT_EQ(text(latin), "b?n?n?");

  P<IString> utf32 = String("banana").toUTF32()->replace(uint32_t{'a'}, uint32_t{0x1F600});
  EXPECT_EQ(utf32->getEncodingId(), EncodingUTF32);
  // Six characters of four bytes each make 24.
  EXPECT_EQ(utf32->getByteLength(), 24);

  P<IString> wide = String(u"banana")->replace(u"na", u"\u00E9\u4E2D");
  EXPECT_EQ(wide->getEncodingId(), EncodingUTF16);
  EXPECT_EQ(text(wide), "ba\xC3\xA9\xE4\xB8\xAD\xC3\xA9\xE4\xB8\xAD");
}

TEST(DerivedString, ReplaceIgnoringCase) {
  EXPECT_EQ(text(String("Banana")->replaceIgnoreCase("A", "-")), "B-n-n-");
  // Matches at 1 and 3 are replaced, and the leading B and the last A remain, which gives "BxxA".
  EXPECT_EQ(text(String(u"BANANA")->replaceIgnoreCase(u"an", u"x")), "BxxA");
  // The text holds sharp s as one code page byte and the needle as two UTF-8 bytes; they match
  // because both decode to U+00DF.
  EXPECT_EQ(text(String("Stra\xDF" "e")->replaceIgnoreCase(*String::fromUTF8("\xC3\x9F"), *String("ss"))), "Strasse");
  EXPECT_EQ(text(String("aAbB")->replaceIgnoreCase(uint32_t{'b'}, uint32_t{'*'})), "aA**");
  String abc("abc");
  // A miss returns the source object in the variant that ignores case too.
  EXPECT_EQ(abc->replaceIgnoreCase("X", "y").get(), abc.get());
}

TEST(DerivedString, ReplaceAny) {
  // Both entries match at index 0, and "ab" must win: taking "a" there would leave the b behind
  // and give "-b-c". The closing null ends the list when the count is -1; with a count of 2 it is
  // not needed.
  const char* list[] = {"ab", "a", nullptr};
  EXPECT_EQ(text(String("abac")->replaceAny(list, 2, "-")), "--c");
  EXPECT_EQ(text(String("abac")->replaceAny(list, -1, "-")), "--c");
  // The leftmost match in the text decides and not the order of the list. "an" at 1 comes before
  // "na" at 2, so two replacements leave "b__a".
  const char16_t* wideList[] = {u"na", u"an"};
  EXPECT_EQ(text(String("banana")->replaceAny(wideList, 2, u"_")), "b__a");
  String an("an"), ban("ban");
  const IString* strings[] = {an.get(), ban.get()};
  // "ban" matches at 0, ahead of the "an" at 1; the search then goes on at 3, finds "an" there and
  // leaves the last a.
  EXPECT_EQ(text(String("banana")->replaceAny(strings, 2, *String("|"))), "||a");
  // Empty entries can never be replaced.
  const char* withEmpty[] = {"", "a"};
  EXPECT_EQ(text(String("banana")->replaceAny(withEmpty, 2, "o")), "bonono");
  const char* onlyEmpty[] = {""};
  String banana("banana");
  // With only empty entries there is nothing to look for, so the source object comes back.
  EXPECT_EQ(banana->replaceAny(onlyEmpty, 1, "o").get(), banana.get());

  // Sets: every member found is one occurrence.
  EXPECT_EQ(text(String("xaybz")->replaceAny("xyz", -1, uint32_t{'*'})), "*a*b*");
  // For a set the number is how many characters of it count, and each member found is replaced by
  // the whole text.
  EXPECT_EQ(text(String("xaybz")->replaceAny(u"xyz", 3, *String("<>"))), "<>a<>b<>");
  const uint32_t set[] = {'a', 0x1F600, 0};
  const uint32_t smileText[] = {'a', 0x1F600, 'b', 0};
  // U+1F600 is a surrogate pair in this text but a single set member, so it becomes one dot and
  // not two.
  EXPECT_EQ(text(String(smileText).toWChar()->replaceAny(set, -1, uint32_t{'.'})), "..b");
  // With a count of 1 only x belongs to the set, so y and z stay. The default string as
  // replacement simply removes what was found.
  EXPECT_EQ(text(String("xaybz")->replaceAny("xyz", 1, *String())), "aybz");
  EXPECT_EQ(banana->replaceAny("xyz", -1, uint32_t{'*'}).get(), banana.get());
  EXPECT_EQ(banana->replaceAny("", -1, uint32_t{'*'}).get(), banana.get());
}

TEST(DerivedString, ReplaceAnyIgnoringCase) {
  const char* list[] = {"AB", "c"};
  // List entries match as whole texts, so "ab", "C" and "ab" give three replacements. The next
  // line passes a set, where a and b count separately and give two on each side of the c.
  EXPECT_EQ(text(String("abCab")->replaceAnyIgnoreCase(list, 2, "-")), "---");
  EXPECT_EQ(text(String("abcAB")->replaceAnyIgnoreCase(u"AB", -1, *String("-"))), "--c--");
  EXPECT_EQ(text(String("xXyY")->replaceAnyIgnoreCase("x", -1, uint32_t{'_'})), "__yY");
}

TEST(DerivedString, Trims) {
  struct Case {
    const char* text;
    const char* trim;
    const char* trimStart;
    const char* trimEnd;
  };
  // Only the ends are trimmed. In "axbx" the first x lies between other letters, so it stays in
  // each result.
  const std::vector<Case> cases = {
      {"xxaxx", "a", "axx", "xxa"},
      {"axbx", "axb", "axbx", "axb"},
      {"a", "a", "a", "a"},
      {"xax", "a", "ax", "xa"},
  };
  for (EncodingId id : allEncodings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " enc " + std::to_string(id));
      String s = inEncoding(id, c.text);
      P<IString> t = s->trim('x');
      EXPECT_EQ(text(t), c.trim);
      // A trim that leaves something is a view into the source in the source's encoding, with no
      // new text built.
      EXPECT_TRUE(isSlice(t));
      EXPECT_EQ(t->getEncodingId(), id);
      EXPECT_EQ(text(s->trimStart('x')), c.trimStart);
      EXPECT_EQ(text(s->trimEnd('x')), c.trimEnd);
    }
    // Nothing left: a new empty Latin-1 string.
    for (const char* all : {"xxx", ""}) {
      String s = inEncoding(id, all);
      // The braced list holds its own references to the three results for the whole loop, so e
      // stays valid in the body.
      for (const P<IString>& e : {s->trim('x'), s->trimStart('x'), s->trimEnd('x')}) {
        EXPECT_TRUE(e->isEmpty());
        // Empty and null are different states; trimming everything away must give the first.
        EXPECT_FALSE(e->isNull());
        EXPECT_EQ(e->getEncodingId(), EncodingLatin1);
      }
    }
  }
  EXPECT_TRUE(String("   ").trim(32).isEmpty());
  EXPECT_EQ(text(String("  a b ").trim(32)), "a b");
}

TEST(DerivedString, TrimIgnoringCaseAndSets) {
  EXPECT_EQ(text(String("xXaXx")->trimIgnoreCase('X')), "a");
  EXPECT_EQ(text(String("xXaXx")->trimStartIgnoreCase('x')), "aXx");
  EXPECT_EQ(text(String("xXaXx")->trimEndIgnoreCase('x')), "xXa");
  // U+00C9 and U+00E9 are both removed for 0xE9, so ignoring case reaches beyond ASCII. The
  // argument is a code point and not a UTF-8 byte.
  EXPECT_EQ(text(String::fromUTF8("\xC3\x89\xC3\xA9" "a\xC3\xA9")->trimIgnoreCase(0xE9)), "a");

  for (EncodingId id : allEncodings) {
    SCOPED_TRACE(id);
    // The blanks between a and b have to survive, and the ends mix spaces and tabs so that a trim
    // for one character alone stops early.
    String s = inEncoding(id, " \t a \t b\t ");
    EXPECT_EQ(text(s->trimAny(" \t", -1)), "a \t b");
    EXPECT_EQ(text(s->trimAny(u"\t ", 2)), "a \t b");
    const uint32_t blanks[] = {' ', '\t', 0};
    EXPECT_EQ(text(s->trimAny(blanks, -1)), "a \t b");
    EXPECT_EQ(text(s->trimStartAny(" \t", -1)), "a \t b\t ");
    EXPECT_EQ(text(s->trimEndAny(" \t", -1)), " \t a \t b");
    // With only the space in the set, trimming stops at the first tab on each side, even though
    // more spaces follow it.
    EXPECT_EQ(text(s->trimAny(" ", 1)), "\t a \t b\t");
    EXPECT_EQ(s->trimAny(" \t", -1)->getEncodingId(), id);
    // When the set uses up the whole text, the empty Latin-1 string is returned here as well,
    // whatever the source's encoding.
    EXPECT_TRUE(inEncoding(id, " \t ")->trimAny(" \t", -1)->hasEncodingId(EncodingLatin1));
  }
  // The set is matched without case at both ends, so "ab" in front and "BA" behind are removed and
  // "Xc" remains.
  EXPECT_EQ(text(String("abXcBA")->trimAnyIgnoreCase("AB", -1)), "Xc");
  EXPECT_EQ(text(String("abXcBA")->trimStartAnyIgnoreCase(u"ab", -1)), "XcBA");
  EXPECT_EQ(text(String("abXcBA")->trimEndAnyIgnoreCase("ab", -1)), "abXc");
  // An empty set trims nothing, but the result is still a slice.
  P<IString> untouched = String("abc")->trimAny("", -1);
  EXPECT_EQ(text(untouched), "abc");
  EXPECT_TRUE(isSlice(untouched));
}

TEST(DerivedString, CaseMapping) {
  // Mapping is one character to one character. Sharp s would need two letters in upper case, so it
  // is kept as it is.
  EXPECT_EQ(text(String::fromUTF8("stra\xC3\x9F" "e").toUpperCase()), "STRA\xC3\x9F" "E");
  String upper("ABC");
  P<IString> lower = upper->toLowerCase();
  EXPECT_NE(lower.get(), upper.get());
  EXPECT_EQ(text(lower), "abc");
  EXPECT_EQ(lower->getEncodingId(), EncodingCodePage);
  String already("abc");
  // A text already in the wanted case comes back as the same object, so callers can't rely on
  // getting a new one.
  EXPECT_EQ(already->toLowerCase().get(), already.get());
  // Two separately made default strings give the same pointer here, before and after the mapping.
  EXPECT_EQ(String()->toUpperCase().get(), String().get());
  EXPECT_EQ(text(String::fromUTF8("\xCF\x82")->toUpperCase()), "\xCE\xA3"); // final sigma

  for (EncodingId id : allEncodings) {
    SCOPED_TRACE(id);
    P<IString> mapped = inEncoding(id, "Hello W\xC3\xB6rld")->toUpperCase();
    EXPECT_EQ(text(mapped), "HELLO W\xC3\x96RLD");
    EXPECT_EQ(mapped->getEncodingId(), id);
    // The length must stay at 11, since mapping replaces characters one for one, even where the
    // letter with the umlaut takes two bytes.
    EXPECT_EQ(mapped->getLength(), 11);
    expectConsistent(mapped);
  }
  // U+0178 is not in Latin-1: a question mark. Windows-1252 holds it.
  EXPECT_EQ(text(String::fromLatin1("\xFF")->toUpperCase()), "?");
  // The same byte gives a different outcome here, because Windows-1252 has a place for the capital
  // and no fallback is needed.
  P<IString> cpY = String("\xFF")->toUpperCase();
  EXPECT_EQ(cpY->getEncodingId(), EncodingCodePage);
  EXPECT_EQ(text(cpY), "\xC5\xB8");
  // The capital of the micro sign (U+039C) is not in the code page: mapped
  // on a UTF-8 copy instead of being lost.
  P<IString> micro = String("\xB5m")->toUpperCase();
  EXPECT_EQ(micro->getEncodingId(), EncodingUTF8);
  EXPECT_EQ(text(micro), "\xCE\x9CM");
  const uint32_t smile[] = {0x1F600, 'a', 0};
  // The surrogate pair passes through unchanged and a becomes A: three units of two bytes make 6.
  EXPECT_EQ(String(smile).toWChar().toUpperCase()->getByteLength(), 6);
}

} // namespace veko::test

/*
 * Checks how strings hold their text: who owns the bytes, whether a terminator is present, when an
 * operation hands back the same object and what a change of encoding does to the characters. Many
 * checks compare object or data pointers, because sharing or copying is the very behaviour tested
 * and equal text would not reveal it. The last test works out each conversion anew from the
 * encodings' own one-character operations and holds the converting constructor to that result;
 * CCodePointCursor is held to the encodings' block decoding. Both are fed broken bytes as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "veko/text/CCodePointCursor.h"
#include "veko/text/CString.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/String.h"

namespace veko::test {

namespace {

// Returns the stored bytes in the string's own encoding, unlike toStdString. It goes by the byte
// length, since slices have no terminator to stop at.
std::string bytesOf(const String& s) {
  return std::string(reinterpret_cast<const char*>(s->getData()), s->getByteLength());
}

// The middle two units are the surrogate pair of U+1F600, so the text has 4 units and 8 bytes but
// 3 characters.
const char16_t aSmileB[] = {u'a', 0xD83D, 0xDE00, u'b', 0};

} // namespace

TEST(StringStorage, NullVersusEmpty) {
  String byDefault;
  String fromNullChars(static_cast<const char*>(nullptr));
  String fromNullUTF8 = String::fromUTF8(static_cast<const char*>(nullptr));
  // Null strings are shared objects, one per encoding, so identity can be tested by pointer.
  EXPECT_EQ(byDefault.get(), getEmptyString().get());
  EXPECT_EQ(fromNullChars.get(), byDefault.get());
  EXPECT_EQ(fromNullUTF8.get(), byDefault.get());
  EXPECT_TRUE(byDefault.isNull());
  EXPECT_EQ(byDefault.getLength(), 0);

  // A pointer to an empty text is not a null pointer: the result is empty but not null.
  String empty("");
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.isNull());
  EXPECT_TRUE(String::emptyUTF8().isEmpty());
  EXPECT_FALSE(String::emptyUTF8().isNull());

  // Each null string is empty, terminated and null.
  for (const P<IString>& n : {getEmptyString(), getEmptyCPString(), getEmptyLatin1String(), getEmptyUTF16String(),
                              getEmptyUTF32String(), getEmptyWCharString()}) {
    EXPECT_TRUE(n->isNull());
    EXPECT_TRUE(n->isEmpty());
    EXPECT_TRUE(n->isTerminated());
    EXPECT_EQ(n->getByteLength(), 0);
  }
  EXPECT_EQ(String(static_cast<const char16_t*>(nullptr)).get(), getEmptyWCharString().get());
  EXPECT_EQ(String::fromLatin1(nullptr).get(), getEmptyLatin1String().get());
  EXPECT_EQ(String::fromUTF32(nullptr).get(), getEmptyUTF32String().get());
  // A null pointer wins over the stated length of 3; nothing is read.
  EXPECT_EQ(String(static_cast<const char*>(nullptr), 3).get(), getEmptyCPString().get());
  // This factory differs from the others: a null pointer with length 0 gives an empty string that
  // is not null.
  EXPECT_FALSE(String::fromUTF8ToWChar(nullptr, 0).isNull());
  EXPECT_TRUE(String::fromUTF8ToWChar(nullptr, 0)->hasEncodingId(EncodingUTF16));
}

TEST(StringStorage, CopyBorrowAdopt) {
  const uint8_t abc[] = {'a', 'b', 'c', 'x'};
  // The byte length is 3 although the array goes on with 'x', so the zero checked below must have
  // been written by the copy. adoptRef hands the new object's first reference to P.
  P<IString> copy(new CUTF8String(abc, 3, -1, StringStorageMode::Copy), adoptRef);
  EXPECT_NE(copy->getData(), abc);
  EXPECT_EQ(copy->getByteLength(), 3);
  EXPECT_EQ(copy->getLength(), 3);
  EXPECT_TRUE(copy->isTerminated());
  EXPECT_EQ(copy->getData()[3], 0);

  const char* literal = "hello";
  // With length -1 the text runs to its zero, so the string knows it is terminated.
  P<IString> borrowedTerminated(
      new CUTF8String(reinterpret_cast<const uint8_t*>(literal), -1, -1, StringStorageMode::Borrow), adoptRef);
  EXPECT_EQ(borrowedTerminated->getData(), reinterpret_cast<const uint8_t*>(literal));
  EXPECT_TRUE(borrowedTerminated->isTerminated());
  // With an explicit length the string does not look beyond the five bytes and makes no claim
  // about a terminator.
  P<IString> borrowedSized(
      new CUTF8String(reinterpret_cast<const uint8_t*>(literal), 5, -1, StringStorageMode::Borrow), adoptRef);
  EXPECT_FALSE(borrowedSized->isTerminated());  // even though a zero follows

  // The string keeps this very buffer, so the test must not delete it after the adoption. The four
  // bytes copied include the terminator.
  char* owned = new char[4];
  std::memcpy(owned, "xyz", 4);
  String adopted = String::adoptUTF8(owned);
  EXPECT_EQ(reinterpret_cast<const char*>(adopted->getData()), owned);
  EXPECT_EQ(adopted.toStdString(), "xyz");
}

TEST(StringStorage, ConstructorsCopyTheirText) {
  char buffer[] = "temp";
  String s(buffer);
  // Had the string borrowed the buffer, this change would show in it.
  buffer[0] = 'X';
  EXPECT_EQ(s.toStdString(), "temp");
  char16_t wide[] = u"wide";
  String w(wide);
  wide[0] = u'X';
  EXPECT_TRUE(w.equals(u"wide"));
  // Only the literal factory borrows.
  static const char lit[] = "literal";
  EXPECT_EQ(reinterpret_cast<const char*>(String::fromLiteral(lit)->getData()), lit);
}

TEST(StringStorage, CodePageAndLatin1Readings) {
  // The constructor reads the code page, operations read Latin-1.
  String constructed("\x80");
  // Byte 0x80 is the euro sign in code page 1252, but the control character U+0080 in Latin-1, as
  // the appended case shows.
  EXPECT_EQ(constructed.charAt(0), 0x20ACu);
  String appended = String("x") + "\x80";
  EXPECT_EQ(appended.charAt(1), 0x80u);
  String e9 = String("x") + "\xE9";
  EXPECT_EQ(e9.charAt(1), 0xE9u);
}

TEST(StringStorage, ConversionsReturnSameObjectWhenNothingChanges) {
  String cp("abc");
  EXPECT_EQ(cp.toCodePage().get(), cp.get());
  EXPECT_EQ(cp.toTerminatedCodePage().get(), cp.get());
  // The end index is exclusive, so this is "b". The slice has no terminator, which is why the
  // terminated form must be a new object.
  String slice = cp.substring(1, 2);
  String terminated = slice.toTerminatedCodePage();
  EXPECT_NE(terminated.get(), slice.get());
  EXPECT_TRUE(terminated->isTerminated());
  EXPECT_EQ(bytesOf(terminated), "b");
  // A converted null string becomes the shared null string of the target encoding.
  EXPECT_EQ(String().toCodePage().get(), getEmptyCPString().get());
  EXPECT_EQ(String().toUTF8().get(), getEmptyString().get());
  String wide(u"x");
  EXPECT_EQ(wide.toUTF16().get(), wide.get());
  EXPECT_EQ(wide.toWChar().get(), wide.get());
}

TEST(StringStorage, ConversionsDropOrReplaceUnrepresentable) {
  String source(aSmileB);
  EXPECT_EQ(source.getLength(), 3);
  // The code page has no form for U+1F600 and drops it, leaving two characters, whereas Latin-1
  // puts a "?" in its place and keeps three.
  String cp = source.toCodePage();
  EXPECT_EQ(cp.getLength(), 2);
  EXPECT_EQ(bytesOf(cp), "ab");
  String l1 = source.toLatin1();
  EXPECT_EQ(bytesOf(l1), "a?b");
  EXPECT_EQ(bytesOf(String(u"\u263A").toLatin1()), "?");
  String u8 = source.toUTF8();
  EXPECT_EQ(bytesOf(u8), "a\xF0\x9F\x98\x80" "b");
  String u32 = u8.toUTF32();
  // Three characters of four bytes each.
  EXPECT_EQ(u32->getByteLength(), 12);
  EXPECT_EQ(u32.charAt(1), 0x1F600u);
  EXPECT_TRUE(u32.toWChar().equals(aSmileB));
}

TEST(StringStorage, ConversionsBetweenAllEncodings) {
  String text(u"A\u00E9\u20AC");  // representable in every encoding but Latin-1 (no euro)
  std::vector<String> forms = {text.toCodePage(), text.toUTF8(), text.toUTF16(), text.toUTF32(), text.toWChar()};
  for (const String& from : forms) {
    for (const String& to : {from.toCodePage(), from.toUTF8(), from.toUTF16(), from.toUTF32(), from.toWChar()}) {
      EXPECT_EQ(to.getLength(), 3);
      EXPECT_TRUE(to.equals(text));
      // Equal text must hash alike whatever its encoding, so the hash cannot depend on the stored
      // bytes.
      EXPECT_EQ(to.hashCode(), text.hashCode());
    }
  }
  EXPECT_EQ(bytesOf(text.toLatin1()), "A\xE9?");
}

TEST(StringStorage, SlicesKeepTheirSourceAlive) {
  String slice;
  {
    String hello = String::fromUTF8("Hello");
    // Taken in an inner scope so that hello is gone before the slice is read again. The slice
    // points into hello's bytes and must keep them alive itself.
    slice = hello.substring(1, 3);
    EXPECT_EQ(slice->getData(), hello->getData() + 1);
  }
  EXPECT_FALSE(slice->isTerminated());
  EXPECT_EQ(bytesOf(slice), "el");
  String terminated = slice.toTerminated();
  EXPECT_TRUE(terminated->isTerminated());
  // Reading up to a zero is right only for the terminated copy; the slice's own bytes run on into
  // "lo".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(terminated->getData())), "el");
}

TEST(StringStorage, SubstringAndTrim) {
  String five = String::fromUTF8("abcde");
  // An end of -1 means the end of the string.
  EXPECT_EQ(five.substring(2, -1).toStdString(), "cde");
  EXPECT_TRUE(five.substring(0, 0).isEmpty());
  EXPECT_EQ(five.substring(0, -1).toStdString(), "abcde");
  EXPECT_TRUE(String::fromUTF8("    ").trim(32).isEmpty());
  EXPECT_EQ(String::fromUTF8("  ab ").trim(32).toStdString(), "ab");
}

TEST(StringStorage, EditsKeepOrWidenTheEncoding) {
  // The code page cannot hold U+1F600: the edit is done on a UTF-8 copy.
  String cp("banana");
  String replaced = cp.replace(u"a", u"\U0001F600");
  EXPECT_TRUE(replaced->hasEncodingId(EncodingUTF8));
  // Length counts characters: three letters became three emoji, so it stays 6 although the bytes
  // grew.
  EXPECT_EQ(replaced.getLength(), 6);
  EXPECT_EQ(replaced.charAt(1), 0x1F600u);
  // Latin-1 holds every code point, as "?".
  String l1 = String::fromLatin1("banana");
  String replacedL1 = l1.replace(u"a", u"\U0001F600");
  EXPECT_TRUE(replacedL1->hasEncodingId(EncodingLatin1));
  EXPECT_EQ(bytesOf(replacedL1), "b?n?n?");
  // Nothing to change: the same string.
  EXPECT_EQ(cp.replace("x", "y").get(), cp.get());
  String self = cp;
  self = self;
  EXPECT_EQ(self.toStdString(), "banana");
}

TEST(StringStorage, Concatenation) {
  String a = String::fromUTF8("ab");
  EXPECT_EQ((a + "c").toStdString(), "abc");
  EXPECT_EQ(("x" + a).toStdString(), "xab");
  EXPECT_EQ((a + String(u"\u00FC")).toStdString(), "ab\xC3\xBC");
  // The result keeps the left operand's encoding, here UTF-8, even though the right one is wide.
  EXPECT_TRUE((a + u"d")->hasEncodingId(EncodingUTF8));
  String cp("ab");
  // The code page can hold the accented letter, so the encoding stays; the smiley in the next
  // check cannot be held and moves the result to UTF-8.
  EXPECT_TRUE((cp + String(u"\u00E9"))->hasEncodingId(EncodingCodePage));
  EXPECT_TRUE((cp + String(u"\u263A"))->hasEncodingId(EncodingUTF8));
  // Starts as the null string, so the first append must work without any text to extend.
  String acc;
  acc += "x";
  acc += u"y";
  acc += String("z");
  EXPECT_EQ(acc.toStdString(), "xyz");
}

TEST(StringStorage, WideFactories) {
  const char16_t units[] = {u'a', u'b', u'c'};
  // The array has no zero at its end, so the length is required, and the units must outlive the
  // string.
  String borrowed = String::borrowWChar(units, 3);
  EXPECT_EQ(borrowed.getLength(), 3);
  EXPECT_FALSE(borrowed->isTerminated());
  // The length is in bytes: one for "h" and two for the accented letter.
  String w = String::fromUTF8ToWChar("h\xC3\xA9", 3);
  EXPECT_TRUE(w->isTerminated());
  EXPECT_TRUE(w.equals(u"h\u00E9"));
  // Here too the length counts bytes: 8 bytes are 4 units, which make 3 characters.
  String fromBytes = String::fromUTF16ToWChar(aSmileB, 8);
  EXPECT_EQ(fromBytes.getLength(), 3);
  EXPECT_EQ(String::fromUTF16(aSmileB).getLength(), 3);
  EXPECT_NE(String(u"x").toTerminatedWChar().wideData(), nullptr);
}

} // namespace veko::test

namespace veko::test {

namespace {

// Raw bytes in one encoding, invalid ones included, as a string; its
// character count is counted unless given.
String rawString(EncodingId id, const std::string& bytes, int32_t count = -1) {
  // Copy mode gives the string its own bytes, so the argument may be a temporary.
  return String(P<IString>(new CString(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       static_cast<int32_t>(bytes.size()), count, false,
                                       P<ICharEncoding>(encodingOf(id)), StringStorageMode::Copy),
                           adoptRef));
}

std::string units16(std::initializer_list<uint16_t> units) {
  std::string out;
  // Copies each unit in the machine's own byte order, the order in which char16_t values lie in
  // memory.
  for (uint16_t u : units) out.append(reinterpret_cast<const char*>(&u), 2);
  return out;
}

std::string units32(std::initializer_list<uint32_t> units) {
  std::string out;
  for (uint32_t u : units) out.append(reinterpret_cast<const char*>(&u), 4);
  return out;
}

// The conversion spelled out with the encodings' own virtual operations,
// one character at a time: what the fast paths must reproduce.
std::string referenceConversion(const IString& source, ICharEncoding* target, int32_t& chars) {
  ICharEncoding* from = source.getEncoding().get();
  std::string out;
  chars = 0;
  uint32_t c;
  // Bounded by the source's character count, not its bytes: a string of four characters declared
  // to have 2 converts only the first two.
  for (int32_t p = 0, n = 0; n < source.getLength(); ++n) {
    p = from->decodeNext(c, source.getData(), source.getByteLength(), p);
    if (p < 0) break;
    int32_t size = target->getEncodedSize(c);
    // Size 0 means the target cannot express the character. It is dropped and not counted, so
    // chars can end below the source's length.
    if (size == 0) continue;
    uint8_t buffer[8];
    target->encodeChar(c, buffer, sizeof buffer, 0);
    out.append(reinterpret_cast<const char*>(buffer), size);
    ++chars;
  }
  return out;
}

} // namespace

// The converting constructor and the cursor read plain text, text beyond
// the BMP and broken bytes exactly as the encodings do, for every pair.
TEST(StringStorage, ConversionAndCursorMatchTheEncodings) {
  // Appended to several sources so that a conversion must also return to a long plain run after
  // the special characters.
  const std::string ascii(100, 'x');
  const struct {
    EncodingId id;
    const char* what;
    std::string bytes;
    // -1 has the characters counted; a count given here is kept as stated even when the bytes hold
    // more.
    int32_t count = -1;
  } sources[] = {
      {EncodingUTF8, "ascii", ascii},
      {EncodingUTF8, "mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z" + ascii},
      {EncodingUTF8, "east asian",
       "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBC\x81\xEE\x80\x80\xEF\xBF\xBD\xED\x9F\xBF\xEE\x80\x80\xF0\xA0\x80\x8B" + ascii},
      {EncodingUTF8, "count below the bytes", "ab\xE6\x97\xA5" "cd" + ascii, 3},
      {EncodingUTF8, "count below the characters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\x9F\x98\x80", 2},
      {EncodingUTF32, "full width and private use", units32({0xFF01, 0xE000, 0xFFFF, 0xD7FF, 0xDFFF, 0x10000})},
      {EncodingUTF8, "broken", std::string("\x80" "a\xC0\x80" "b\xC3" "c\xE0\x81\x81" "d\xED\xA0\x80" "e\xF4\x90\x80\x80"
                                           "\xF0\x80\x81\x81" "f\xFF\xC1\x81\xE2\x82")},
      {EncodingUTF16, "pairs and strays", units16({'a', 0xD83D, 0xDE00, 0xDC00, 'b', 0xD800, 'c', 0xE9, 0x4E2D, 0xD801})},
      {EncodingUTF16, "odd tail", units16({'a', 0x20AC}) + "\x41"},
      {EncodingUTF32, "beyond Unicode", units32({'a', 0x110000, 0xD800, 0x1F600, 0xFF, 0x4E2D}) + "\x01\x02"},
      {EncodingLatin1, "high bytes", "a\xE9\x80\xFF" + ascii},
      {EncodingCodePage, "1252", "a\x80\x81\x9F\xE9" + ascii},
  };
  const EncodingId targets[] = {EncodingCodePage, EncodingLatin1, EncodingUTF8, EncodingUTF16, EncodingUTF32};
  for (const auto& src : sources) {
    SCOPED_TRACE(src.what);
    String s = rawString(src.id, src.bytes, src.count);
    for (EncodingId to : targets) {
      SCOPED_TRACE(to);
      P<ICharEncoding> target = encodingOf(to);
      int32_t chars = 0;
      std::string expected = referenceConversion(*s, target.get(), chars);
      CString converted(*s, target);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(converted.getData()), converted.getByteLength()), expected);
      EXPECT_EQ(converted.getLength(), chars);
      EXPECT_TRUE(converted.isTerminated());
      // The terminator must be as wide as the target's own zero character, for example 2 bytes in
      // UTF-16 and 4 in UTF-32.
      EXPECT_EQ(std::memcmp(converted.getData() + converted.getByteLength(), "\0\0\0\0",
                            target->getEncodedSize(0)),
                0);
    }
    // The cursor's blocks against the encoding's own block decoding, which
    // knows no character count but the bytes'.
    if (src.count >= 0) continue;
    ICharEncoding* e = s->getEncoding().get();
    std::vector<uint32_t> byEncoding, byCursor;
    std::vector<int32_t> offsetsByEncoding, offsetsByCursor;
    // The count starts at 1 only to enter the loop; decodeForward then sets it, and a block of 0
    // ends the loop. With 16 characters a block at most, the 100 plain ones need at least seven
    // calls, p carrying the position between them.
    for (int32_t p = 0, count = 1; count > 0;) {
      uint32_t block[16];
      int32_t offsets[16];
      p = e->decodeForward(block, 16, count, s->getData(), s->getByteLength(), p, offsets);
      // Only the first count entries belong to this block; the rest of the arrays is stale or
      // unset.
      byEncoding.insert(byEncoding.end(), block, block + count);
      offsetsByEncoding.insert(offsetsByEncoding.end(), offsets, offsets + count);
    }
    CCodePointCursor cursor(*s, {0, 0}, true, -1);
    uint32_t c;
    while (cursor.next(c)) {
      byCursor.push_back(c);
      // The offset is compared as well as the character, so the cursor must also advance over
      // broken bytes by the same steps as the encoding.
      offsetsByCursor.push_back(cursor.getPosition().offset);
    }
    EXPECT_EQ(byCursor, byEncoding);
    EXPECT_EQ(offsetsByCursor, offsetsByEncoding);
    // The counted length must agree with what decoding yields, broken sequences included, or loops
    // bounded by getLength would stop in the wrong place.
    EXPECT_EQ(s->getLength(), static_cast<int32_t>(byEncoding.size()));
  }
}

} // namespace veko::test

/*
 * Checks five character encodings through one shared interface, using tables of raw bytes and code
 * points. The first tests decode, skip and locate characters; later ones encode them, read them
 * back and decode in blocks. Offsets are in bytes throughout. Decoding calls return the offset
 * reached, with -1 for failure, while encodeChar returns the offset after the written bytes, with
 * 0 for failure. The accessors at the top hand out references, so rows of a table can hold any of
 * the encodings.
 */
#include <gtest/gtest.h>

#include <vector>

#include "veko/errors/CException.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/String.h"

namespace veko::test {

namespace {

ICharEncoding& utf8() { return *getUTF8CharEncoding(); }
ICharEncoding& utf16() { return *getUTF16CharEncoding(); }
ICharEncoding& utf32() { return *getUTF32CharEncoding(); }
ICharEncoding& latin1() { return *getLatin1CharEncoding(); }
ICharEncoding& codePage() { return *getCPCharEncoding(); }

// Stores each unit low byte first, whatever the host's byte order: 0xD83D becomes 3D D8. The
// expected UTF-16 results below depend on this order.
std::vector<uint8_t> units16(std::initializer_list<uint16_t> units) {
  std::vector<uint8_t> bytes;
  for (uint16_t u : units) {
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

} // namespace

TEST(Encoding, IdsAndNames) {
  struct Row {
    ICharEncoding& e;
    const char* tag;
    const char* name;
    int32_t maxSize;
  } rows[] = {{codePage(), "CDPG", "CodePage", 1},
              {latin1(), "LAT1", "Latin-1", 1},
              {utf8(), "UTF8", "UTF-8", 4},
              {utf16(), "UF16", "UTF-16", 4},
              {utf32(), "UF32", "UTF-32", 4}};
  for (auto& r : rows) {
    // The id is copied to a local so that its bytes can be read through a pointer. The tag must
    // appear in memory order, first letter at the lowest address, and the comparison takes exactly
    // four bytes.
    EncodingId id = r.e.getId();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&id), 4), r.tag);
    EXPECT_STREQ(r.e.getName(), r.name);
    EXPECT_EQ(r.e.getMaxCharSize(), r.maxSize);
  }
}

TEST(Encoding, UTF8Decoding) {
  struct Row {
    std::vector<uint8_t> bytes;
    int32_t end;       // decodeAt at 0
    // Compared only in rows with a positive end; the 0 in rejected rows is filler.
    uint32_t codePoint;
  } rows[] = {
      {{0x41}, 1, 0x41},
      {{0xC0, 0x80}, -1, 0},              // 0xC0 rejected as a lead
      {{0xC1, 0x81}, -1, 0},              // overlong "A"
      {{0xC2, 0x80}, 2, 0x80},
      {{0xE0, 0x80, 0xAF}, -1, 0},        // overlong "/"
      {{0xE0, 0x80, 0x80}, -1, 0},        // overlong U+0000
      {{0xE0, 0xA0, 0x80}, 3, 0x800},
      {{0xED, 0xA0, 0x80}, -1, 0},        // encoded surrogates
      {{0xED, 0xBF, 0xBF}, -1, 0},
      {{0xED, 0x9F, 0xBF}, 3, 0xD7FF},
      {{0xEE, 0x80, 0x80}, 3, 0xE000},
      {{0xF0, 0x8F, 0xBF, 0xBF}, -1, 0},  // overlong U+FFFF
      {{0xE2, 0x82, 0xAC}, 3, 0x20AC},
      {{0xE2, 0x82}, -1, 0},              // truncated
      {{0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
      {{0xF4, 0x8F, 0xBF, 0xBF}, 4, 0x10FFFF},
      {{0xF4, 0x90, 0x80, 0x80}, -1, 0},  // above U+10FFFF
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, -1, 0},
      {{0x80}, -1, 0},
  };
  for (auto& r : rows) {
    uint32_t c = 0;
    int32_t len = static_cast<int32_t>(r.bytes.size());
    EXPECT_EQ(utf8().decodeAt(c, r.bytes.data(), len, 0), r.end);
    if (r.end > 0) {
      EXPECT_EQ(c, r.codePoint);
    }
    // Reading starts at offset 0, so the size of the character and the end offset from decodeAt
    // are the same number. Both calls must also agree on what is invalid.
    EXPECT_EQ(utf8().getCharSizeAt(r.bytes.data(), len, 0), r.end < 0 ? -1 : r.end);
  }
  // C0 80 are two invalid bytes: nothing to count.
  const uint8_t overlong[] = {0xC0, 0x80};
  EXPECT_EQ(utf8().countChars(overlong, 2, 0), 0);

  // Overlong and surrogate forms are skipped by every reader of strings as
  // the other invalid bytes are, whichever path reads them.
  struct Text {
    // Some literals are split, as in "\xAF" "b", because a hex escape takes in all hex digits that
    // follow it and would swallow the letter b.
    const char* bytes;
    const char* decoded;
  } texts[] = {{"a\xE0\x80\xAF" "b", "ab"},
               {"\xE0\x80\x80" "x", "x"},
               {"\xC1\x81", ""},
               {"\xED\xA0\x80\xED\xB0\x80", ""},
               {"\xF0\x80\x80\xAF", ""},
               {"\xE2\x82\xAC\xC3\xA4", "\xE2\x82\xAC\xC3\xA4"}};
  for (const Text& t : texts) {
    String text = String::fromUTF8(t.bytes);
    // Two routes are compared: the conversion to UTF-16 decodes the text, while getLength counts
    // characters on the unconverted UTF-8 bytes. Both have to leave out the same invalid bytes.
    EXPECT_EQ(text.toUTF16().toStdString(), t.decoded) << t.bytes;
    EXPECT_EQ(text.getLength(), String::fromUTF8(t.decoded).getLength()) << t.bytes;
  }
}

TEST(Encoding, UTF8SkippingAndOffsets) {
  // A stray continuation byte lies between two letters, so there are two characters in three
  // bytes.
  const uint8_t text[] = {0x61, 0x80, 0x62};
  EXPECT_EQ(utf8().countChars(text, 3, 0), 2);
  // Character 1 is reported at offset 1, the stray byte, since the offset is where character 0
  // ended; findCharStart then moves from 1 to the real start at 2. An index equal to the character
  // count gives the end of the text, 3, and one more gives -1.
  EXPECT_EQ(utf8().getCharOffset(text, 3, 1), 1);
  EXPECT_EQ(utf8().getCharOffset(text, 3, 2), 3);
  EXPECT_EQ(utf8().getCharOffset(text, 3, 3), -1);
  EXPECT_EQ(utf8().findCharStart(text, 3, 1), 2);
  uint32_t c = 0;
  EXPECT_EQ(utf8().decodeNext(c, text, 3, 1), 3);
  EXPECT_EQ(c, 0x62u);
  // decodePrevious passes over the stray byte and returns the start of "a". decodeBefore looks
  // just at the bytes directly before the offset, so the same position fails with -1.
  EXPECT_EQ(utf8().decodePrevious(c, text, 3, 2), 0);
  EXPECT_EQ(c, 0x61u);
  EXPECT_EQ(utf8().decodeBefore(c, text, 3, 2), -1);

  const uint8_t euro[] = {0x41, 0xE2, 0x82, 0xAC};
  // Going backwards the result is the start of the character read: the three bytes before offset 4
  // begin at 1.
  EXPECT_EQ(utf8().decodeBefore(c, euro, 4, 4), 1);
  EXPECT_EQ(c, 0x20ACu);
  EXPECT_EQ(utf8().findPreviousCharStart(euro, 4, 4), 1);
  EXPECT_EQ(utf8().findPreviousCharStart(euro, 4, 1), 0);
}

TEST(Encoding, UTF16Pairs) {
  // The pair gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  auto pair = units16({0xD83D, 0xDE00});
  uint32_t c = 0;
  EXPECT_EQ(utf16().decodeAt(c, pair.data(), 4, 0), 4);
  EXPECT_EQ(c, 0x1F600u);
  EXPECT_EQ(utf16().getCharSizeAt(pair.data(), 4, 0), 4);

  auto loneLow = units16({0x61, 0xDC00});
  EXPECT_EQ(utf16().decodeAt(c, loneLow.data(), 4, 2), -1);
  EXPECT_EQ(utf16().countChars(loneLow.data(), 4, 0), 1);
  // A lone low surrogate is passed over going backwards.
  EXPECT_EQ(utf16().findPreviousCharStart(loneLow.data(), 4, 4), 0);

  auto trailingHigh = units16({0x61, 0xD800});
  // Forwards, a high surrogate with nothing after it is rejected. Backwards the same unit is
  // handed out as it stands, and 2 is its start.
  EXPECT_EQ(utf16().decodeAt(c, trailingHigh.data(), 4, 2), -1);
  EXPECT_EQ(utf16().decodeBefore(c, trailingHigh.data(), 4, 4), 2);
  EXPECT_EQ(c, 0xD800u);

  EXPECT_EQ(utf16().decodeBefore(c, pair.data(), 4, 4), 0);
  EXPECT_EQ(c, 0x1F600u);
  // The length is in bytes and leaves out the terminator: two units before the zero make 4. The
  // temporary vector lives until the end of the statement, so the pointer stays valid for the
  // call.
  EXPECT_EQ(utf16().getTerminatedLength(units16({0x61, 0x62, 0}).data()), 4);
}

TEST(Encoding, EncodedSizes) {
  struct Row {
    uint32_t c;
    // A size of 0 means the encoding cannot write the value. The surrogate 0xD800 has a UTF-8 size
    // of 3, although decodeAt rejects those bytes, and a UTF-16 size of 0. Latin-1 stays at 1
    // because it writes a question mark for what it cannot hold.
    int32_t u8, u16, u32, l1;
  } rows[] = {
      {0x41, 1, 2, 4, 1},     {0x7FF, 2, 2, 4, 1},   {0x800, 3, 2, 4, 1},
      {0xD800, 3, 0, 4, 1},   {0xFFFF, 3, 2, 4, 1},  {0x10000, 4, 4, 4, 1},
      {0x10FFFF, 4, 4, 4, 1}, {0x110000, 0, 0, 4, 1}, {0x263A, 3, 2, 4, 1},
  };
  for (auto& r : rows) {
    EXPECT_EQ(utf8().getEncodedSize(r.c), r.u8) << std::hex << r.c;
    EXPECT_EQ(utf16().getEncodedSize(r.c), r.u16) << std::hex << r.c;
    EXPECT_EQ(utf32().getEncodedSize(r.c), r.u32) << std::hex << r.c;
    EXPECT_EQ(latin1().getEncodedSize(r.c), r.l1) << std::hex << r.c;
  }
  uint8_t buf[4] = {};
  EXPECT_EQ(latin1().encodeChar(0x263A, buf, 4, 0), 1);
  EXPECT_EQ(buf[0], '?');
}

TEST(Encoding, EncodeRoomAndRoundTrips) {
  uint8_t buf[8] = {};
  // The euro sign needs three bytes. When the room is too small nothing is written, which the
  // check of the first byte confirms. A return of 0 cannot be mistaken for success, since a
  // written character moves the offset to at least 1.
  EXPECT_EQ(utf8().encodeChar(0x20AC, buf, 2, 0), 0);  // one byte short
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(utf8().encodeChar(0x110000, buf, 8, 0), 0);
  EXPECT_EQ(utf16().encodeChar(0xDC00, buf, 8, 0), 0);
  EXPECT_EQ(codePage().encodeChar(0x263A, buf, 8, 0), 0);   // not in the code page
  EXPECT_EQ(codePage().encodeChar(0x20AC, buf, 0, 0), 0);   // no room
  // Starting at offset 3, the result is the end offset 4 and not the number of bytes written.
  EXPECT_EQ(codePage().encodeChar(0x20AC, buf, 8, 3), 4);
  EXPECT_EQ(buf[3], 0x80);

  // The values lie on both sides of the points where the UTF-8 length changes, such as 0x7F and
  // 0x80.
  for (uint32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFDu, 0x10000u, 0x10FFFFu}) {
    for (ICharEncoding* e : {&utf8(), &utf16(), &utf32()}) {
      uint8_t out[8];
      int32_t end = e->encodeChar(c, out, 8, 0);
      // Starts at a value that is not in the list, so a decoder that stores nothing cannot pass,
      // even for code point 0. The end offset then serves as the length, which keeps decoding
      // within the bytes just written.
      uint32_t back = 0xFFFFFFFF;
      EXPECT_EQ(e->decodeAt(back, out, end, 0), end);
      EXPECT_EQ(back, c);
    }
  }
  // UTF-32 writes any value, unchecked.
  EXPECT_EQ(utf32().encodeChar(0x7FFFFFFF, buf, 8, 0), 4);
}

// Each byte is decoded and encoded back, so the mapping has to hold in both directions.
// Windows-1252 differs from Latin-1 in the range 0x80 to 0x9F: 0x80 is the euro sign. Byte 0x81,
// which has no character there, maps to the code point of the same value.
TEST(Encoding, CodePageIsWindows1252) {
  struct Row {
    uint8_t byte;
    uint32_t codePoint;
  } rows[] = {{0x41, 0x41}, {0x80, 0x20AC}, {0x81, 0x81}, {0x9F, 0x178}, {0xE9, 0xE9}, {0xFF, 0xFF}};
  for (auto& r : rows) {
    uint32_t c = 0;
    EXPECT_EQ(codePage().decodeAt(c, &r.byte, 1, 0), 1);
    EXPECT_EQ(c, r.codePoint);
    uint8_t out = 0;
    EXPECT_EQ(codePage().encodeChar(r.codePoint, &out, 1, 0), 1);
    EXPECT_EQ(out, r.byte);
  }
  EXPECT_EQ(codePage().getEncodedSize(0x10000), 0);
  EXPECT_FALSE(codePage().canDecodeBackwards());
}

// Every backward call throws, even for plain ASCII text, so callers have to ask canDecodeBackwards
// first.
TEST(Encoding, CodePageCannotReadBackwards) {
  const uint8_t text[] = {'a', 'b'};
  uint32_t c = 0;
  int32_t n = 0;
  uint32_t cps[4];
  EXPECT_THROW(codePage().decodePrevious(c, text, 2, 2), CMethodNotImplementedError);
  EXPECT_THROW(codePage().decodeBefore(c, text, 2, 2), CMethodNotImplementedError);
  EXPECT_THROW(codePage().findPreviousCharStart(text, 2, 2), CMethodNotImplementedError);
  EXPECT_THROW(codePage().decodeBackward(cps, 4, n, text, 2, 2, nullptr), CMethodNotImplementedError);
}

TEST(Encoding, BlockDecoding) {
  const uint8_t text[] = {0x80, 0x80, 0x61, 0xE2, 0x82, 0xAC, 0x62};
  uint32_t cps[4];
  int32_t positions[4];
  // Starts at -1 so that the call with room for no characters has to set the count to 0 itself.
  int32_t count = -1;
  EXPECT_EQ(utf8().decodeForward(cps, 0, count, text, 7, 0, positions), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(utf8().decodeForward(cps, 4, count, text, 7, 0, positions), 7);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(cps[0], 0x61u);
  EXPECT_EQ(positions[0], 0);  // where the skipping began
  EXPECT_EQ(cps[1], 0x20ACu);
  EXPECT_EQ(positions[1], 3);
  EXPECT_EQ(positions[2], 6);

  // Characters arrive in reading order, last one first. The result 2 is the start of "a"; the two
  // stray bytes before it yield no further character.
  EXPECT_EQ(utf8().decodeBackward(cps, 4, count, text, 7, 7, positions), 2);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(cps[0], 0x62u);
  EXPECT_EQ(cps[1], 0x20ACu);
  EXPECT_EQ(positions[1], 3);
  EXPECT_EQ(cps[2], 0x61u);
}

TEST(Encoding, FixedWidthArithmetic) {
  // Twelve bytes are three UTF-32 or twelve Latin-1 characters, so positions follow from division
  // alone. From byte 4, (12 - 4) / 4 = 2 characters remain. Before offset 3 there is no room for a
  // whole UTF-32 character, hence -1.
  const uint8_t text[12] = {};
  EXPECT_EQ(utf32().countChars(text, 12, 4), 2);
  EXPECT_EQ(utf32().getCharOffset(text, 12, 3), 12);
  EXPECT_EQ(utf32().getCharOffset(text, 12, 4), -1);
  EXPECT_EQ(utf32().findPreviousCharStart(text, 12, 3), -1);
  EXPECT_EQ(latin1().getCharOffset(text, 12, 12), 12);
  EXPECT_EQ(latin1().getCharOffset(text, 12, 13), -1);
  EXPECT_EQ(latin1().findPreviousCharStart(text, 12, 0), -1);
}

} // namespace veko::test

/*
 * Covers the small value classes and helpers: versions, MAC addresses, hex text, rectangles and
 * thumbnails. The tests share nothing but a helper that builds Strings, and most run a table of
 * inputs through one function. For the parsers they also pin down what a failure leaves behind and
 * which exception and message it gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/uri/CURI.h"
#include "veko/values/CMacAddress.h"
#include "veko/values/CThumbnail.h"
#include "veko/values/CRect.h"
#include "veko/values/CVersion.h"
#include "veko/values/HexString.h"

namespace veko::test {

namespace {

String text(const char* t) { return String::fromLatin1(t); }

} // namespace

TEST(VersionTest, TextIsTheFourNumbersJoinedByDots) {
  EXPECT_EQ(makeP<CVersion>(1, 2, 3, 4)->toString().toStdString(), "1.2.3.4");
  // A negative number is written with its sign and is not treated as missing.
  EXPECT_EQ(makeP<CVersion>(1, 2, 3, -1)->toString().toStdString(), "1.2.3.-1");
  // The name takes no part in toString(), which writes only the four numbers; it is read through
  // getName().
  P<COSVersionInfo> os = makeP<COSVersionInfo>(text("Windows 7 Professional"), 6, 1, 0, 7601);
  EXPECT_EQ(os->toString().toStdString(), "6.1.0.7601");
  EXPECT_EQ(os->getName().toStdString(), "Windows 7 Professional");
  EXPECT_EQ(os->getMajor(), 6);
  EXPECT_EQ(os->getRevision(), 7601);
}

TEST(MacAddressTest, ParsesEveryTextForm) {
  // Dashes, colons or no separators are accepted, with digits in either case; the text written
  // back is upper case with dashes.
  for (const char* t : {"00-1a-2B-3c-4D-5e", "00:1A:2B:3C:4D:5E", "001A2B3C4D5E", "00-1A-2B-3C-4D-5E"}) {
    P<CMacAddress> mac = CMacAddress::create(text(t));
    EXPECT_EQ(mac->toString().toStdString(), "00-1A-2B-3C-4D-5E") << t;
  }
}

TEST(MacAddressTest, FromAdapterBytes) {
  // The address keeps all eight bytes it was given, but its text shows only the first six, so 0x77
  // and 0x88 do not appear in it.
  const uint8_t bytes[8] = {0xAB, 0x01, 0xFF, 0x00, 0x10, 0x9C, 0x77, 0x88};
  P<CMacAddress> mac = CMacAddress::create(bytes);
  EXPECT_EQ(mac->toString().toStdString(), "AB-01-FF-00-10-9C");
  EXPECT_EQ(mac->getBytes()[7], 0x88);
}

TEST(MacAddressTest, RefusesOtherTexts) {
  // Length alone does not decide: the first text has 17 characters like the dashed form but no
  // separators, and the third has 17 with its dashes in the wrong places. Others mix dash and
  // colon, or have the right shape but a letter that is no hex digit, such as the G in "5G".
  for (const char* bad : {"001A2B3C4D5E00000", "001A2B3C4D5E0000", "001A-2B-3C-4D-5EF", "00-1A-2B-3C-4D:5E", "",
                          "00-1A-2B-3C-4D-5G", "001A2B3C4DZZ", "00--1A2B-3C-4D5E"}) {
    try {
      CMacAddress mac{text(bad)};
      // Reached only when the constructor returns instead of throwing.
      ADD_FAILURE() << "parsed: '" << bad << "'";
    } catch (const CException& e) {
      EXPECT_EQ(e.getMessage().toStdString(), std::string("Could not parse mac address '") + bad + "'");
    }
  }
}

TEST(HexStringTest, WritesLowerCasePairs) {
  const uint8_t bytes[] = {0, 171, 255, 0x1F};
  EXPECT_EQ(toHexString(bytes, 3).toStdString(), "00abff");
  EXPECT_EQ(toHexString(bytes, 4).toStdString(), "00abff1f");
  EXPECT_EQ(toHexString(bytes, 0).toStdString(), "");
}

TEST(HexStringTest, ReadsPairsAtAnOffset) {
  struct Case {
    const char* text;
    int32_t offset;
    std::vector<uint8_t> bytes;
  };
  // The block ends right after the last byte read, whether it has to grow or shrink. "7f" at
  // offset 2 keeps the two 9s and grows the block to three bytes, while the empty text at offset 0
  // cuts it to nothing. An odd last digit is dropped, so "abc" gives only 0xAB, which is 171.
  const Case cases[] = {
      {"00abff", 0, {0, 171, 255}},
      {"00ABFF", 0, {0, 171, 255}},
      {"abc", 0, {171}},
      {"", 0, {}},
      {"7f", 2, {9, 9, 0x7F}},
  };
  for (const Case& c : cases) {
    P<IMemoryBlock> b = CMemoryBlock::create(2);
    // The fill makes bytes before the offset recognisable, so the offset case can show that they
    // were left alone.
    b->fill(9);
    fromHexString(text(c.text), b.get(), c.offset);
    ASSERT_EQ(b->getSize(), static_cast<int32_t>(c.bytes.size())) << c.text;
    for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(b->getData()[i], c.bytes[i]) << c.text;
  }
}

TEST(HexStringTest, NonDigitThrowsAndKeepsWhatWasWritten) {
  P<IMemoryBlock> b = CMemoryBlock::create();
  try {
    // The pair "ab" is stored before "x0" throws. The block already has its full size of three by
    // then, one byte for each pair in the text, and is not cut back.
    parseHex(text("abx0cd"), b.get(), 0);
    ADD_FAILURE();
  } catch (const CParseError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error parsing hex data.");
    EXPECT_EQ(e.getType().toStdString(), "Parse error");
  }
  EXPECT_EQ(b->getSize(), 3);
  EXPECT_EQ(b->getData()[0], 0xAB);
  EXPECT_THROW(fromHexString(text("0g"), b.get(), 0), CParseError);
  // A negative offset is reported as a bad argument, not as a parse error.
  EXPECT_THROW(fromHexString(text("00"), b.get(), -1), CInvalidArgError);
}

TEST(RectTest, IntersectionAndIntersects) {
  struct Case {
    CRect a, b, overlap;
    bool intersects;
  };
  // Rectangles are x, y, width, height, and the right and bottom edges lie outside. In the first
  // case the overlap runs from 5 to min(10, 15) = 10, so it is 5 wide and 5 high. Rectangles that
  // only touch, such as one ending at x = 10 and one starting there, do not intersect, and their
  // overlap is all zeros, not an empty rectangle at the shared edge.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}, false},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
      {{2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}, true},
      {{5, 5, 10, 10}, {0, 0, 10, 10}, {5, 5, 5, 5}, true},
      {{0, 0, 10, 10}, {0, 10, 10, 10}, {0, 0, 0, 0}, false},
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}, false},
      {{10, 10, 5, 5}, {0, 0, 5, 5}, {0, 0, 0, 0}, false},
      {{0, 0, 10, 10}, {9, 9, 1, 1}, {9, 9, 1, 1}, true},
  };
  for (const Case& c : cases) {
    CRect r = c.a.intersection(c.b);
    EXPECT_EQ(r, c.overlap) << r.x << "," << r.y << "," << r.width << "," << r.height;
    EXPECT_EQ(c.a.intersects(c.b), c.intersects);
  }
}

TEST(ThumbnailTest, KeepsItsOwnCopiesOfUriAndType) {
  P<IURI> uri = makeP<CURI>(text("http://example.com/photos/a.jpg"));
  CMimeType type(text("image"), text("jpeg"));
  P<IThumbnail> thumb = CThumbnail::create(uri.get(), 160, 120, type);
  // The thumbnail must hold a different URI object with the same text, so a later change to the
  // caller's object cannot reach it.
  EXPECT_NE(thumb->getUri().get(), uri.get());
  EXPECT_EQ(thumb->getUri()->toString().toStdString(), "http://example.com/photos/a.jpg");
  int32_t w = 0, h = 0;
  thumb->getSize(w, h);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  EXPECT_EQ(thumb->getMimeType().toString().toStdString(), "image/jpeg");
}

} // namespace veko::test

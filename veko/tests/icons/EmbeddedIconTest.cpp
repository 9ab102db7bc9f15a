/*
 * Feeds raw pixels and handmade records to the icon factory and checks the image or the error that
 * comes back. Records made by embedded() and header() skip makeIconURI, so loading can meet sizes
 * and lengths that making would refuse. A record is width and height as four little-endian bytes
 * each, then the rows. A record that breaks off ends in an exception even from tryLoadIcon, while
 * a size outside the limits gives a null icon there and a CError from loadIcon.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "IconTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/streams/CBase64OutStream.h"
#include "veko/streams/CStringOutStream.h"
#include "veko/system/IIconFactory.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

// Row goes in green, column in blue, alpha is full: (3, 2) gives 0xFF000203, so a swapped or
// shifted row shows in the value.
uint32_t pixelAt(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

// 16 x 16 pixels, each naming its own row and column, 64 bytes a row.
Bytes numberedPixels() {
  Bytes pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) putLE(pixels, pixelAt(x, y), 4);
  }
  return pixels;
}

// An "embeddedresourceicon" URI of any record, made as the factory makes them.
P<IURI> embedded(const Bytes& record) {
  P<CStringOutStream> text = CStringOutStream::create();
  {
    P<CBase64OutStream> out = CBase64OutStream::create(text.get());
    out->write(record.data(), static_cast<int32_t>(record.size()));
    // Closing comes before the text is read: Base64 takes three bytes at a time, and a tail of one
    // or two can be finished only once the end is known.
    out->close();
  }
  String encoded = text->toString();
  return CURI::create(String::fromLiteral("embeddedresourceicon"), encoded.substring(0, encoded.getLength() - 1),
                      String());
}

Bytes header(int32_t width, int32_t height) {
  Bytes record;
  putLE(record, static_cast<uint32_t>(width), 4);
  putLE(record, static_cast<uint32_t>(height), 4);
  return record;
}

} // namespace

TEST(EmbeddedIcons, PixelsRoundTripThroughTheURI) {
  Bytes pixels = numberedPixels();
  P<IURI> u = getIconFactory()->makeIconURI(pixels.data(), 64, 16);
  EXPECT_TRUE(u->isScheme(String::fromLiteral("embeddedresourceicon")));
  EXPECT_FALSE(u->hasAuthority());
  EXPECT_FALSE(u->hasFragment());
  // Through the text as well, as a URI read back from settings.
  P<IURI> reread = CURI::create(u->toString());
  // Asking for 32 x 32 still gives 16 x 16, because an embedded icon keeps its own size.
  P<IIcon> icon = getIconFactory()->loadIcon(*reread, 32, 32);
  EXPECT_EQ(sizeOf(*icon), std::make_pair(16, 16));
  EXPECT_TRUE(isOwned(icon));
  P<gui::IRGBAImage> image = imageOf(icon);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(image->getPixel(x, y), pixelAt(x, y)) << x << "," << y;
  }
}

TEST(EmbeddedIcons, NegativeStrideWalksUpFromTheLastRow) {
  Bytes pixels = numberedPixels();
  // The pointer names the start of the last row and the stride steps back 64 bytes, so image row 0
  // is buffer row 15 and its pixel 2 is 0xFF000F02.
  P<IURI> u = getIconFactory()->makeIconURI(pixels.data() + 15 * 64, -64, 16);
  P<gui::IRGBAImage> image = imageOf(getIconFactory()->loadIcon(*u, 16, 16));
  ASSERT_EQ(image->getWidth(), 16);
  ASSERT_EQ(image->getHeight(), 16);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(image->getPixel(2, y), pixelAt(2, 15 - y)) << y;
}

TEST(EmbeddedIcons, WidthIsTheStrideOverFourAndRowsKeepTheirPixels) {
  // A stride with two bytes of padding: 16 pixels a row, the padding left out.
  Bytes pixels;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 16; ++x) putLE(pixels, pixelAt(x, y), 4);
    pixels.push_back(0xEE);
    pixels.push_back(0xEE);
  }
  // 66 / 4 is 16 in whole numbers, yet row 1 starts at byte 66. Stepping by 64 would pull the 0xEE
  // padding into the rows after the first.
  P<gui::IRGBAImage> image = imageOf(getIconFactory()->loadIcon(*getIconFactory()->makeIconURI(pixels.data(), 66, 3), 16, 16));
  ASSERT_EQ(image->getWidth(), 16);
  ASSERT_EQ(image->getHeight(), 3);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(image->getPixel(15, y), pixelAt(15, y)) << y;
}

TEST(EmbeddedIcons, ShortDataIsTheEndOfStreamError) {
  Bytes missingPixels = header(4, 4);
  // 8 + 64 - 1 = 71 bytes, one short of a full 4 x 4 record. The six-byte record below stops
  // halfway through the height.
  missingPixels.resize(missingPixels.size() + 4 * 4 * 4 - 1, 0x7F);
  Bytes missingHeight = header(4, 4);
  missingHeight.resize(6);
  for (const Bytes& record : {missingPixels, missingHeight, Bytes{}}) {
    P<IURI> u = embedded(record);
    EXPECT_THROW(getIconFactory()->tryLoadIcon(*u, 16, 16), CEndOfStreamError) << record.size();
  }
}

TEST(EmbeddedIcons, SizesOutsideTheCapLoadNothing) {
  // The last two pairs overflow a 32-bit product: 65536 * 65536 wraps to 0 and INT32_MAX squared
  // to 1, so a check on the area alone would let them through.
  struct Case {
    int32_t width, height;
  } cases[] = {{0, 16}, {16, 0}, {-16, 16}, {16, -1}, {1025, 1}, {1, 1025}, {65536, 65536}, {INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    // No pixels follow: a size that passed the cap would end in the
    // end-of-stream error instead.
    P<IURI> u = embedded(header(c.width, c.height));
    EXPECT_FALSE(getIconFactory()->tryLoadIcon(*u, 16, 16)) << c.width << "x" << c.height;
    EXPECT_THROW(getIconFactory()->loadIcon(*u, 16, 16), CError);
  }
}

TEST(EmbeddedIcons, MakingRefusesOversizeAndMissingPixels) {
  // Four bytes back these calls, so the arguments must be refused before a row is read. INT32_MIN
  // has no positive counterpart in 32 bits, which makes it the edge case for taking the stride's
  // size.
  uint8_t pixel[4] = {};
  EXPECT_THROW(getIconFactory()->makeIconURI(pixel, 4 * 1025, 1), CInvalidArgError);
  EXPECT_THROW(getIconFactory()->makeIconURI(pixel, 4, 1025), CInvalidArgError);
  EXPECT_THROW(getIconFactory()->makeIconURI(pixel, INT32_MIN, 1), CInvalidArgError);
  EXPECT_THROW(getIconFactory()->makeIconURI(pixel, 4, -1), CInvalidArgError);
  EXPECT_THROW(getIconFactory()->makeIconURI(nullptr, 64, 16), CInvalidArgError);
  // No rows is a record of no pixels, which loads nothing.
  P<IURI> empty = getIconFactory()->makeIconURI(nullptr, 64, 0);
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*empty, 16, 16));
}

} // namespace veko::test

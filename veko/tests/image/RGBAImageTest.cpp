#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/gui/image/CRGBAImage.h"

namespace veko::test {

using gui::CRGBAImage;

TEST(RGBAImage, NewImagesAreTransparentBlackInTheirOwnBlock) {
  P<CRGBAImage> image = CRGBAImage::create(3, 2);
  EXPECT_EQ(image->getWidth(), 3);
  EXPECT_EQ(image->getHeight(), 2);
  EXPECT_EQ(image->getStride(), 12);
  EXPECT_EQ(image->getBufferSize(), 24);
  EXPECT_EQ(image->getFirstRow(), image->getBuffer());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image->getPixel(x, y), 0u);
  }
  P<CRGBAImage> empty = CRGBAImage::create(0, 5);
  EXPECT_EQ(empty->getBufferSize(), 0);
  EXPECT_EQ(empty->getBuffer(), nullptr);
}

TEST(RGBAImage, PixelsAreBlueGreenRedAlphaInMemory) {
  P<CRGBAImage> image = CRGBAImage::create(2, 1);
  image->setPixel(1, 0, 0x80112233u);
  const uint8_t* p = image->getFirstRow() + 4;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  EXPECT_EQ(p[3], 0x80);
  EXPECT_EQ(image->getPixel(1, 0), 0x80112233u);
}

TEST(RGBAImage, NegativeStrideStoresRowsBottomUp) {
  P<CRGBAImage> image = CRGBAImage::create(2, 3, -16);
  EXPECT_EQ(image->getStride(), -16);
  EXPECT_EQ(image->getBufferSize(), 48);
  EXPECT_EQ(image->getFirstRow(), image->getBuffer() + 32);
  image->setPixel(0, 2, 0xFFABCDEFu);
  EXPECT_EQ(image->getBuffer()[0], 0xEF) << "the last row starts the block";
}

TEST(RGBAImage, CopiesPixelsRowByRowWithAnyStride) {
  std::vector<uint32_t> pixels = {1, 2, 99, 3, 4, 99};  // two rows of two, one padding pixel each
  P<CRGBAImage> topDown = CRGBAImage::createFromPixels(pixels.data(), 12, 2, 2);
  EXPECT_EQ(topDown->getStride(), 8);
  EXPECT_EQ(topDown->getPixel(1, 0), 2u);
  EXPECT_EQ(topDown->getPixel(0, 1), 3u);
  P<CRGBAImage> bottomUp = CRGBAImage::createFromPixels(pixels.data() + 3, -12, 2, 2);
  EXPECT_EQ(bottomUp->getPixel(0, 0), 3u);
  EXPECT_EQ(bottomUp->getPixel(1, 1), 2u);
}

TEST(RGBAImage, RefusesImpossibleSizesAndPixelsOutside) {
  EXPECT_THROW(CRGBAImage::create(-1, 1), CInvalidArgError);
  EXPECT_THROW(CRGBAImage::create(1, -1), CInvalidArgError);
  EXPECT_THROW(CRGBAImage::create(4, 1, 12), CInvalidArgError) << "a stride shorter than a row";
  EXPECT_THROW(CRGBAImage::create(65536, 65536), CInvalidArgError) << "16 GiB";
  EXPECT_THROW(CRGBAImage::create(INT32_MAX, 1), CInvalidArgError);
  EXPECT_THROW(CRGBAImage::createFromPixels(nullptr, 8, 2, 2), CInvalidArgError);
  P<CRGBAImage> image = CRGBAImage::create(2, 2);
  EXPECT_THROW(image->getPixel(2, 0), CInvalidArgError);
  EXPECT_THROW(image->getPixel(0, -1), CInvalidArgError);
  EXPECT_THROW(image->setPixel(-1, 0, 0), CInvalidArgError);
}

} // namespace veko::test

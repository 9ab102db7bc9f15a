/*
 * Checks an image held as a block of pixels and the scans that read it. A signed stride leads from
 * one row to the next, so flipping and bottom-up storage change the first row's address and the
 * stride, while getPixel and the scans still count rows from the top. A scan starts before its
 * first line and must be stepped with nextLine or skipLines before getLine is asked. When another
 * pixel format is wanted, a converter takes the place of the plain scan. Blocks that the image
 * owns are reported to the allocation tracker, which the last tests use to follow their release.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/gui/image/CImageConversionError.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAImageScan.h"
#include "veko/gui/image/CRGBAImageScanConverter.h"
#include "veko/memory/IAllocationTracker.h"

namespace veko::test {

using gui::CRGBAImage;
using gui::CRGBAImageScan;
using gui::CRGBAPixelFormat;
using gui::IImageScan;
using gui::SImageRect;

namespace {

std::vector<uint8_t> bytesOf(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

// The first byte of every line a scan delivers.
std::vector<int> firstBytes(IImageScan& scan) {
  // Reads from where the scan stands and leaves it on its last line, so pass a fresh or rewound
  // scan to get all the lines.
  std::vector<int> out;
  while (scan.nextLine()) out.push_back(scan.getLine(0)[0]);
  return out;
}

// One row per line, each pixel's first byte the row number.
P<CRGBAImage> numberedRows(int32_t width, int32_t height) {
  P<CRGBAImage> image = CRGBAImage::create(width, height);
  for (int32_t y = 0; y < height; ++y) {
    // The row goes into the lowest byte and the column into the next: pixel (2, 3) is 0xFF000203,
    // stored as 03 02 00 FF. This holds only while both stay below 256, beyond which they run into
    // the neighbouring byte.
    for (int32_t x = 0; x < width; ++x) image->setPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
  }
  return image;
}

// Keeps the bytes allocated minus the bytes freed since it was added, so it returns to 0 once all
// blocks reported in that time are released.
class CCountingListener : public CObject, public virtual IAllocationTrackerListener {
public:
  void onAllocated(int32_t bytes) override { balance += bytes; }
  void onFreed(int32_t bytes) override { balance -= bytes; }
  int64_t balance = 0;
};

} // namespace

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
  // A side of 0 is allowed, but such an image has no block and its buffer is null.
  P<CRGBAImage> empty = CRGBAImage::create(0, 5);
  EXPECT_EQ(empty->getBufferSize(), 0);
  EXPECT_EQ(empty->getBuffer(), nullptr);
}

TEST(RGBAImage, PixelsAreBlueGreenRedAlphaInMemory) {
  P<CRGBAImage> image = CRGBAImage::create(2, 1);
  // The number reads alpha, red, green, blue from the top byte down and is stored lowest byte
  // first: 33 22 11 80.
  image->setPixel(1, 0, 0x80112233u);
  const uint8_t* p = image->getFirstRow() + 4;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  EXPECT_EQ(p[3], 0x80);
  EXPECT_EQ(image->getPixel(1, 0), 0x80112233u);
}

TEST(RGBAImage, NegativeStrideStoresRowsBottomUp) {
  // A row needs 8 bytes and the stride spends 16, so the block is 3 x 16 = 48 bytes. Row 0 starts
  // at byte 32 and row 2 at 32 - 2 x 16 = 0.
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
  // The padding isn't copied: the source steps by 12 bytes, the new image by 2 x 4 = 8.
  EXPECT_EQ(topDown->getStride(), 8);
  EXPECT_EQ(topDown->getPixel(1, 0), 2u);
  EXPECT_EQ(topDown->getPixel(0, 1), 3u);
  // Starts at the second row, three pixels in, and steps back 12 bytes, so the row {3, 4} comes
  // first and {1, 2} second.
  P<CRGBAImage> bottomUp = CRGBAImage::createFromPixels(pixels.data() + 3, -12, 2, 2);
  EXPECT_EQ(bottomUp->getPixel(0, 0), 3u);
  EXPECT_EQ(bottomUp->getPixel(1, 1), 2u);
}

TEST(RGBAImage, RefusesImpossibleSizesAndPixelsOutside) {
  EXPECT_THROW(CRGBAImage::create(-1, 1), CInvalidArgError);
  EXPECT_THROW(CRGBAImage::create(1, -1), CInvalidArgError);
  EXPECT_THROW(CRGBAImage::create(4, 1, 12), CInvalidArgError) << "a stride shorter than a row";
  // 65536 x 65536 x 4 is 2 to the power of 34, which would wrap to 0 in 32 bits and pass for an
  // empty image.
  EXPECT_THROW(CRGBAImage::create(65536, 65536), CInvalidArgError) << "16 GiB";
  EXPECT_THROW(CRGBAImage::create(INT32_MAX, 1), CInvalidArgError);
  EXPECT_THROW(CRGBAImage::createFromPixels(nullptr, 8, 2, 2), CInvalidArgError);
  P<CRGBAImage> image = CRGBAImage::create(2, 2);
  EXPECT_THROW(image->getPixel(2, 0), CInvalidArgError);
  EXPECT_THROW(image->getPixel(0, -1), CInvalidArgError);
  EXPECT_THROW(image->setPixel(-1, 0, 0), CInvalidArgError);
  // Sizes of any format are checked in 64 bits.
  EXPECT_THROW(CRGBAImage::create(40000, 40000, CRGBAPixelFormat::rgb24()), CInvalidArgError);
  // The size is tiny here, so it is the 40 bits per pixel that are refused.
  EXPECT_THROW(CRGBAImage::create(1, 1, CRGBAPixelFormat(40, 8, 0, 8, 8, 8, 16, 8, 24)), CInvalidArgError);
  EXPECT_EQ(CRGBAImage::create(0, 5)->getBufferSize(), 0);
}

TEST(RGBAImage, FillReducesTheColourToTheFormatAndClampsTheOpacity) {
  struct {
    double opacity;
    uint8_t alpha;
    bool opaque;
  } cases[] = {{1.0, 0xFF, true}, {0.5, 127, false}, {0.0, 0, false}, {1.5, 0xFF, true}, {-2.0, 0, false}};
  for (const auto& c : cases) {
    P<CRGBAImage> image = CRGBAImage::create(3, 2);
    // The colour has red in its lowest byte, the reverse of the pixel value: 0x00332211 is blue
    // 33, green 22, red 11. An opacity of 0.5 gives 127 because 127.5 is truncated.
    image->fill(0x00332211u, c.opacity);
    for (int32_t y = 0; y < 2; ++y) {
      EXPECT_EQ(bytesOf(image->getFirstRow() + y * 12 + 8, 4), (std::vector<uint8_t>{0x33, 0x22, 0x11, c.alpha}))
          << c.opacity;
    }
    EXPECT_EQ(image->isOpaque(), c.opaque) << c.opacity;
  }
  // 16 bits, 5-6-5 without alpha: the low bits are dropped.
  P<CRGBAImage> small = CRGBAImage::create(2, 1, CRGBAPixelFormat(16, 5, 11, 6, 5, 5, 0, 0, 0));
  small->fill(0xFFFFFFFFu, 1.0);
  EXPECT_EQ(small->getPixel(1, 0), 0xFFFFu);
  small->fill(0x00080400u, 1.0);  // red 0, green 4, blue 8
  // Green 4 keeps one step of its 6 bits, at bit 5, and blue 8 one step of its 5 bits: 32 + 1 =
  // 33.
  EXPECT_EQ(small->getPixel(0, 0), (4u >> 2) << 5 | (8u >> 3));
  P<CRGBAImage> empty = CRGBAImage::create(0, 5);
  empty->fill(0x123456u, 1.0);
  EXPECT_TRUE(empty->isOpaque());
}

TEST(RGBAImage, SetOpacityChangesOnlyAlphaAndUpdateOpaqueReadsIt) {
  P<CRGBAImage> image = CRGBAImage::create(2, 2);
  image->fill(0x445566u, 1.0);
  image->setOpacity(0.0);
  // The colour survives an opacity of 0, which is why raising the opacity again brings it back in
  // full.
  EXPECT_EQ(image->getPixel(1, 1), 0x00665544u);
  EXPECT_FALSE(image->isOpaque());
  image->setOpacity(7.0);
  EXPECT_EQ(image->getPixel(0, 0), 0xFF665544u) << "clamped to 1";
  EXPECT_TRUE(image->updateOpaque());
  // A single pixel one step below 0xFF makes the whole image not opaque. The pixels are read again
  // by updateOpaque, and isOpaque then gives the same answer.
  image->setPixel(1, 1, 0xFE665544u);
  EXPECT_FALSE(image->updateOpaque());
  EXPECT_FALSE(image->isOpaque());
  P<CRGBAImage> noAlpha = CRGBAImage::create(2, 1, CRGBAPixelFormat::dibNoAlpha());
  EXPECT_TRUE(noAlpha->updateOpaque()) << "a format without alpha";
  P<CRGBAImage> rgb = CRGBAImage::create(2, 1, CRGBAPixelFormat::rgb24());
  rgb->setOpacity(0.5);
  EXPECT_EQ(rgb->getPixel(0, 0), 0u) << "no alpha to set";
}

TEST(RGBAImage, MirrorReversesEveryRow) {
  for (int32_t width : {4, 5}) {
    for (int32_t bpp : {8, 16, 24, 32}) {
      // Only the bits per pixel vary, so the loop covers pixels of 1, 2, 3 and 4 bytes. The widths
      // 4 and 5 cover rows without and with a middle pixel that stays in place.
      CRGBAPixelFormat format(bpp, 8, 0, 0, 0, 0, 0, 0, 0);
      P<CRGBAImage> image = CRGBAImage::create(width, 2, format);
      for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < width; ++x) image->setPixel(x, y, uint32_t(10 * y + x + 1));
      }
      image->mirrorHorizontally();
      for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          // Row 0 of width 4 holds 1 2 3 4 and becomes 4 3 2 1, so column x now holds width - x.
          EXPECT_EQ(image->getPixel(x, y), uint32_t(10 * y + width - x)) << width << " " << bpp << " " << x;
        }
      }
    }
  }
}

TEST(RGBAImage, FlipTurnsRowsWithoutMovingPixels) {
  P<CRGBAImage> image = numberedRows(2, 3);
  // The address is taken before the flip, which must make this last row the first one and negate
  // the stride. A second flip restores both.
  const uint8_t* row2 = image->getFirstRow() + 2 * 8;
  image->flipVertically();
  EXPECT_EQ(image->getFirstRow(), row2);
  EXPECT_EQ(image->getStride(), -8);
  P<IImageScan> scan = image->createScan(image->getPixelFormat().get());
  EXPECT_EQ(firstBytes(*scan), (std::vector<int>{2, 1, 0}));
  image->flipVertically();
  EXPECT_EQ(image->getFirstRow(), image->getBuffer());
  EXPECT_EQ(image->getStride(), 8);
}

TEST(RGBAImage, ScansWalkTheirRectangleLineByLine) {
  P<CRGBAImage> image = numberedRows(5, 6);
  // Column 2, row 3, two pixels wide and three rows high, so a line is 2 x 4 = 8 bytes long.
  SImageRect rect{2, 3, 2, 3};
  CRGBAImageScan scan(image.get(), &rect);
  EXPECT_EQ(scan.getLineLength(0), 8);
  // Line indices count from the top of the rectangle, not of the image, and are -1 before the
  // first step.
  std::vector<int32_t> indices{scan.getLineIndex()};
  for (int32_t y = 3; y < 6; ++y) {
    ASSERT_TRUE(scan.nextLine());
    indices.push_back(scan.getLineIndex());
    // A row is 5 x 4 = 20 bytes, and the 8 skips the two columns left of the rectangle. The scan
    // points into the image's own block, so no line is copied.
    EXPECT_EQ(scan.getLine(0), image->getFirstRow() + y * 20 + 8);
    EXPECT_EQ(scan.getLine(0)[1], 2) << "column 2";
  }
  EXPECT_FALSE(scan.nextLine());
  // The step that fails leaves the scan on its last line.
  EXPECT_EQ(scan.getLineIndex(), 2);
  EXPECT_EQ(indices, (std::vector<int32_t>{-1, 0, 1, 2}));
  scan.rewind();
  ASSERT_TRUE(scan.nextLine());
  EXPECT_EQ(scan.getLine(0)[0], 3);
  EXPECT_THROW(scan.getLine(1), CInvalidArgError);
  EXPECT_THROW(scan.getLineLength(-1), CInvalidArgError);
  EXPECT_TRUE(CRGBAPixelFormat::dib().equals(scan.getPixelFormat().get()));
}

TEST(RGBAImage, SkipLinesStopsOnTheLastLine) {
  P<CRGBAImage> image = numberedRows(1, 4);
  CRGBAImageScan scan(image.get());
  EXPECT_EQ(scan.skipLines(10), 4);
  EXPECT_EQ(scan.getLineIndex(), 3);
  EXPECT_EQ(scan.getLine(0)[0], 3);
  EXPECT_EQ(scan.skipLines(1), 0);
  scan.rewind();
  EXPECT_EQ(scan.skipLines(2), 2);
  EXPECT_EQ(scan.getLine(0)[0], 1);
}

TEST(RGBAImage, ScanRectanglesOutsideTheImageAreRefused) {
  P<CRGBAImage> image = CRGBAImage::create(4, 3);
  // The INT32_MAX cases are there for the sum: 1 + INT32_MAX wraps to a negative number in 32 bits
  // and would seem to lie inside the image.
  const SImageRect outside[] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {3, 0, 2, 1}, {0, 2, 1, 2},
                                {0, 0, -1, 1}, {1, 1, INT32_MAX, 1}, {0, 1, 1, INT32_MAX}};
  for (const SImageRect& r : outside) {
    gui::SImageScanArea area{&r, false};
    EXPECT_THROW(image->createScan(image->getPixelFormat().get(), area), CInvalidArgError) << r.x << "," << r.y;
    // The try form throws here as well; its null answer is for a conversion that can't be had, not
    // for a wrong argument.
    EXPECT_THROW(image->tryCreateScan(image->getPixelFormat().get(), area), CInvalidArgError);
  }
  SImageRect whole{0, 0, 4, 3};
  EXPECT_NO_THROW(image->createScan(nullptr, gui::SImageScanArea{&whole, true}));
}

TEST(RGBAImage, CreateScanConvertsOnlyForAnotherFormat) {
  P<CRGBAImage> image = CRGBAImage::create(2, 1, CRGBAPixelFormat::rgba());
  image->setPixel(0, 0, 0x04030201u);
  // Formats are compared by value: this is a separate object equal to the image's format, so no
  // converter is put in.
  P<IImageScan> plain = image->createScan(CRGBAPixelFormat::create(CRGBAPixelFormat::rgba()).get());
  EXPECT_NE(dynamic_cast<CRGBAImageScan*>(plain.get()), nullptr);
  P<IImageScan> converted = image->createScan(CRGBAPixelFormat::create(CRGBAPixelFormat::dib()).get());
  EXPECT_NE(dynamic_cast<gui::CRGBAImageScanConverter*>(converted.get()), nullptr);
  ASSERT_TRUE(converted->nextLine());
  // The source bytes are 1 2 3 4 as red, green, blue, alpha; the converter delivers blue, green,
  // red, alpha.
  EXPECT_EQ(bytesOf(converted->getLine(0), 4), (std::vector<uint8_t>{3, 2, 1, 4}));
  // A factory that declines: the try form answers null, the other throws.
  class CDeclining : public CObject, public virtual gui::IImageScanConverterFactory {
  public:
    P<IImageScan> tryCreateConverter(IImageScan*, gui::IPixelFormat*) override { return nullptr; }
    P<IImageScan> createConverter(IImageScan*, gui::IPixelFormat*) override { throw gui::CImageConversionError(); }
  };
  P<CDeclining> declining = makeP<CDeclining>();
  P<gui::IPixelFormat> dib = CRGBAPixelFormat::create(CRGBAPixelFormat::dib());
  EXPECT_EQ(image->tryCreateScan(dib.get(), {}, declining.get()), nullptr);
  EXPECT_THROW(image->createScan(dib.get(), {}, declining.get()), gui::CImageConversionError);
}

TEST(RGBAImage, ResizeChecksTheModeBeforeAnythingChanges) {
  P<CRGBAImage> image = CRGBAImage::create(2, 2);
  image->fill(0x102030u, 1.0);
  const uint8_t* buffer = image->getBuffer();
  try {
    image->resize(4, 4, 3);
    FAIL() << "mode 3 was taken";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "unknown scaling mode");
  }
  EXPECT_EQ(image->getWidth(), 2);
  EXPECT_EQ(image->getBuffer(), buffer);
  EXPECT_EQ(image->getPixel(1, 1), 0xFF302010u);
  // The mode is checked before the shortcut for an unchanged size, so a wrong mode can't slip
  // through there.
  EXPECT_THROW(image->resize(2, 2, -1), CError) << "even at the same size";
  image->resize(2, 2, 1);
  EXPECT_EQ(image->getBuffer(), buffer) << "the same size changes nothing";
  for (int32_t mode : {0, 1, 2}) {
    P<CRGBAImage> copy = CRGBAImage::create(2, 2, -8);
    copy->fill(0x102030u, 1.0);
    copy->resize(3, 5, mode);
    EXPECT_EQ(copy->getWidth(), 3);
    EXPECT_EQ(copy->getHeight(), 5);
    EXPECT_EQ(copy->getStride(), 12) << "a new top-down block";
    // The last pixel of the 3 x 5 result. The source has one colour throughout, so the three modes
    // must all bring it back.
    const uint8_t* p = copy->getFirstRow() + 4 * 12 + 2 * 4;
    const uint8_t expected[4] = {0x10, 0x20, 0x30, 0xFF};
    for (int k = 0; k < 4; ++k) {
      // The gamma-correct tables truncate by up to one.
      EXPECT_TRUE(p[k] == expected[k] || (mode == 2 && p[k] + 1 == expected[k])) << mode << " " << int(p[k]);
    }
  }
  EXPECT_THROW(image->resize(-1, 2, 0), CInvalidArgError);
  EXPECT_EQ(image->getWidth(), 2);
  P<CRGBAImage> rgb = CRGBAImage::create(2, 2, CRGBAPixelFormat::rgb24());
  EXPECT_THROW(rgb->resize(3, 3, 0), CInvalidArgError) << "the kernels read 4-byte pixels";
}

TEST(RGBAImage, WrapsCallersBlocksAndReportsItsOwn) {
  P<CCountingListener> listener = makeP<CCountingListener>();
  P<IAllocationTracker> tracker = getAllocationTracker();
  tracker->addListener(listener.get());
  {
    // Declared before the image that wraps it, so the block is still there when that image is
    // destroyed.
    std::vector<uint8_t> block(2 * 3 * 4, 7);
    P<CRGBAImage> wrapped = CRGBAImage::create(2, 3, CRGBAPixelFormat::rgba(), 0, block.data(), false);
    EXPECT_EQ(wrapped->getBuffer(), block.data());
    EXPECT_EQ(wrapped->getPixel(1, 2), 0x07070707u);
    EXPECT_EQ(listener->balance, 0) << "a caller's block is not the image's";
    // The final argument true hands this block to the image, so the test must not free it. It
    // counts as 2 rows x 8 bytes = 16.
    auto* owned = static_cast<uint8_t*>(std::malloc(16));
    P<CRGBAImage> adopting = CRGBAImage::create(2, 2, CRGBAPixelFormat::rgba(), 8, owned, true);
    EXPECT_EQ(listener->balance, 16);
    P<CRGBAImage> own = CRGBAImage::create(3, 3);
    EXPECT_EQ(listener->balance, 16 + 36);
    own->resize(1, 1, 0);
    // The resize gives back the 36 bytes of the 3 x 3 block and takes 4 for a single pixel.
    EXPECT_EQ(listener->balance, 16 + 4);
  }
  // The images went out of scope at the brace above, so their blocks must have been reported as
  // freed by now.
  EXPECT_EQ(listener->balance, 0);
  tracker->removeListener(listener.get());
}

TEST(RGBAImage, KeepsTheTwoObjectsItIsGiven) {
  P<CRGBAImage> image = CRGBAImage::create(1, 1);
  P<CObject> user = makeP<CObject>();
  P<CObject> attached = makeP<CObject>();
  image->setUserObject(user.get());
  image->setAttachedObject(attached.get());
  // Identity is what counts: the same object must come back, compared through its IBase pointer.
  EXPECT_EQ(image->getUserObject().get(), static_cast<IBase*>(user.get()));
  EXPECT_EQ(image->getAttachedObject().get(), static_cast<IBase*>(attached.get()));
  image->setUserObject(nullptr);
  EXPECT_EQ(image->getUserObject(), nullptr);
}

} // namespace veko::test

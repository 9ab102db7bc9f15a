/*
 * Checks what a scaling scan delivers line by line over tiny source images. A scan starts before
 * its first line, so nextLine or skipLines has to come before getLine. The expected values put the
 * first and last target samples on the first and last source samples, spread the rest evenly
 * between them and drop fractions. A counting scan placed between source and scaler shows how
 * often lines are really fetched and rewound.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAImageScan.h"
#include "veko/gui/image/CScalingImageScan.h"

namespace veko::test {

using gui::CRGBAImage;
using gui::CRGBAImageScan;
using gui::CRGBAPixelFormat;
using gui::CScalingImageScan;
using gui::IImageScan;

namespace {

// An image whose every pixel has all 4 bytes equal to one value.
P<CRGBAImage> grey(int32_t width, int32_t height, std::vector<uint8_t> values,
                   const CRGBAPixelFormat& format = CRGBAPixelFormat::rgba()) {
  P<CRGBAImage> image = CRGBAImage::create(width, height, format);
  // The multiplication repeats the value in all 4 bytes: 200 is 0xC8, which gives 0xC8C8C8C8.
  // Values run row by row, so width * height of them must be there.
  for (int32_t i = 0; i < width * height; ++i) image->setPixel(i % width, i / width, 0x01010101u * values[size_t(i)]);
  return image;
}

// Counts the lines its source delivers.
class CCountingScan : public CObject, public virtual IImageScan {
public:
  // Held in a P because tests pass a raw pointer taken from a temporary P, which is gone after the
  // statement.
  explicit CCountingScan(IImageScan* s) : source(s) {}
  gui::SImageRect getRect() override { return source->getRect(); }
  P<gui::IPixelFormat> getPixelFormat() override { return source->getPixelFormat(); }
  const uint8_t* getLine(int32_t plane) override {
    ++reads;
    return source->getLine(plane);
  }
  int32_t getLineLength(int32_t plane) override { return source->getLineLength(plane); }
  int32_t getLineIndex() override { return source->getLineIndex(); }
  bool nextLine() override { return source->nextLine(); }
  int32_t skipLines(int32_t n) override { return source->skipLines(n); }
  void rewind() override {
    ++rewinds;
    source->rewind();
  }
  P<IImageScan> source;
  int reads = 0;
  int rewinds = 0;
};

std::vector<int> firstBytesOfLine(IImageScan& scan, int32_t bytesPerPixel) {
  std::vector<int> out;
  const uint8_t* line = scan.getLine(0);
  // One byte stands for a pixel, which is enough for grey ones: a 12-byte line at 4 bytes a pixel
  // gives bytes 0, 4 and 8.
  for (int32_t i = 0; i < scan.getLineLength(0); i += bytesPerPixel) out.push_back(line[i]);
  return out;
}

} // namespace

TEST(ScalingImageScan, InterpolatesAcrossAndDown) {
  P<CRGBAImage> row = grey(2, 1, {0, 200});
  CScalingImageScan wide(makeP<CRGBAImageScan>(row.get()).get(), 3, 1);
  ASSERT_TRUE(wide.nextLine());
  EXPECT_EQ(firstBytesOfLine(wide, 4), (std::vector<int>{0, 100, 200}));
  EXPECT_FALSE(wide.nextLine());

  P<CRGBAImage> column = grey(1, 2, {0, 255});
  CScalingImageScan tall(makeP<CRGBAImageScan>(column.get()).get(), 1, 3);
  std::vector<int> lines;
  while (tall.nextLine()) lines.push_back(tall.getLine(0)[0]);
  // The middle line lies halfway, at 127.5, and loses its fraction.
  EXPECT_EQ(lines, (std::vector<int>{0, 127, 255}));

  // Both ways: the centre of a 2 x 2 block is the mean, truncated.
  P<CRGBAImage> block = grey(2, 2, {0, 100, 50, 200});
  CScalingImageScan both(makeP<CRGBAImageScan>(block.get()).get(), 3, 3);
  std::vector<std::vector<int>> out;
  while (both.nextLine()) out.push_back(firstBytesOfLine(both, 4));
  EXPECT_EQ(out, (std::vector<std::vector<int>>{{0, 50, 100}, {25, 87, 150}, {50, 125, 200}}));
  // Shrinking samples the ends and interpolates between.
  P<CRGBAImage> five = grey(5, 1, {0, 10, 20, 30, 40});
  CScalingImageScan narrow(makeP<CRGBAImageScan>(five.get()).get(), 3, 1);
  ASSERT_TRUE(narrow.nextLine());
  // Target pixel i samples source position i * 4 / 2, that is 0, 2 and 4, so 10 and 30 leave no
  // trace.
  EXPECT_EQ(firstBytesOfLine(narrow, 4), (std::vector<int>{0, 20, 40}));
}

TEST(ScalingImageScan, EqualSizesPassThrough) {
  P<CRGBAImage> image = grey(4, 4, std::vector<uint8_t>(16, 9));
  gui::SImageRect rect{1, 2, 2, 2};
  P<IImageScan> source = makeP<CRGBAImageScan>(image.get(), &rect);
  CScalingImageScan scan(source.get(), 2, 2);
  EXPECT_FALSE(scan.isScaling());
  gui::SImageRect r = scan.getRect();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 2);
  ASSERT_TRUE(scan.nextLine());
  // Row 2 at a stride of 16 bytes plus column 1 at 4 bytes. Comparing addresses shows that the
  // line is not copied when the sizes match.
  EXPECT_EQ(scan.getLine(0), image->getFirstRow() + 2 * 16 + 4) << "the source's own line";
  EXPECT_EQ(scan.getPixelFormat(), source->getPixelFormat());
}

TEST(ScalingImageScan, KeepsByteFormatsAndConvertsOthers) {
  P<CRGBAImage> dib = grey(2, 1, {10, 20}, CRGBAPixelFormat::dib());
  CScalingImageScan kept(makeP<CRGBAImageScan>(dib.get()).get(), 3, 1);
  EXPECT_TRUE(CRGBAPixelFormat::dib().equals(kept.getPixelFormat().get()));
  EXPECT_EQ(kept.getLineLength(0), 12);
  P<CRGBAImage> rgb = grey(2, 1, {10, 20}, CRGBAPixelFormat::rgb24());
  CScalingImageScan kept24(makeP<CRGBAImageScan>(rgb.get()).get(), 3, 1);
  EXPECT_EQ(kept24.getLineLength(0), 9);

  // Bits per pixel, then width and shift of red, green, blue and alpha. An alpha width of 0 means
  // none, which leads to the 24-bit target.
  CRGBAPixelFormat rgb565(16, 5, 11, 6, 5, 5, 0, 0, 0);
  P<CRGBAImage> wide = CRGBAImage::create(2, 1, rgb565);
  wide->setPixel(0, 0, 0xF800);  // full red
  CScalingImageScan converted(makeP<CRGBAImageScan>(wide.get()).get(), 3, 1);
  EXPECT_TRUE(CRGBAPixelFormat::rgb24().equals(converted.getPixelFormat().get()));
  ASSERT_TRUE(converted.nextLine());
  const uint8_t* line = converted.getLine(0);
  // Pixel 1 was not set and is expected to be black, so the middle red is 255 / 2 = 127.
  EXPECT_EQ(std::vector<int>(line, line + 9), (std::vector<int>{255, 0, 0, 127, 0, 0, 0, 0, 0}));
  CRGBAPixelFormat argb4444(16, 4, 8, 4, 4, 4, 0, 4, 12);
  P<CRGBAImage> withAlpha = CRGBAImage::create(2, 1, argb4444);
  CScalingImageScan toRGBA(makeP<CRGBAImageScan>(withAlpha.get()).get(), 3, 1);
  EXPECT_TRUE(CRGBAPixelFormat::rgba().equals(toRGBA.getPixelFormat().get()));
}

TEST(ScalingImageScan, SkipsPastTheEndAndRefusesToReadThere) {
  P<CRGBAImage> image = grey(2, 2, {1, 2, 3, 4});
  P<CCountingScan> source = makeP<CCountingScan>(makeP<CRGBAImageScan>(image.get()).get());
  CScalingImageScan scan(source.get(), 3, 5);
  // From index -1 to 5 is 6 steps: the 5 lines and the position behind the last.
  EXPECT_EQ(scan.skipLines(100), 6);
  EXPECT_EQ(scan.getLineIndex(), 5);
  EXPECT_FALSE(scan.nextLine());
  EXPECT_THROW(scan.getLine(0), CInvalidArgError);
  EXPECT_EQ(source->reads, 0) << "nothing read past the end";
  EXPECT_EQ(scan.skipLines(-3), 0);
  EXPECT_THROW(scan.getLine(1), CInvalidArgError);
  EXPECT_THROW(scan.getLineLength(1), CInvalidArgError);
}

TEST(ScalingImageScan, ReadsEachSourceLineForwardAndRewinds) {
  P<CRGBAImage> image = grey(2, 3, {0, 0, 100, 100, 200, 200});
  P<CCountingScan> source = makeP<CCountingScan>(makeP<CRGBAImageScan>(image.get()).get());
  CScalingImageScan scan(source.get(), 2, 5);
  std::vector<int> lines;
  while (scan.nextLine()) {
    lines.push_back(scan.getLine(0)[0]);
    // A second fetch of the same line must not reach the source, or the count below would exceed
    // 5.
    scan.getLine(0);
  }
  EXPECT_EQ(lines, (std::vector<int>{0, 50, 100, 150, 200}));
  // Lines 0, 2 and 4 fall on source lines: one read each; 1 and 3 read the next line too.
  EXPECT_EQ(source->reads, 5);
  EXPECT_EQ(source->rewinds, 0);
  scan.rewind();
  ASSERT_TRUE(scan.nextLine());
  EXPECT_EQ(scan.getLine(0)[0], 0);
  // Checked after a line was fetched, so it holds whether the rewind is passed on at once or on
  // demand.
  EXPECT_EQ(source->rewinds, 1);
  EXPECT_EQ(scan.getLineIndex(), 0);
}

} // namespace veko::test

/*
 * Checks the routines that merge source lines into destination pixels, with one formula for opaque
 * destinations and one for destinations with their own alpha. Source pixels go into an image, a
 * scan reads them, and the result overwrites the destination buffer, so the tests renew both
 * between calls. Single pixels are compared with worked values, the vector path with the scalar
 * one, and the two formulas with each other where they must meet. The last test covers the choice
 * between copying and blending over several rows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "veko/gui/image/COpacityFactorTable.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAImageScan.h"
#include "veko/gui/image/ScanCompositing.h"

namespace veko::test {

using gui::COpacityFactorTable;
using gui::CRGBAImage;
using gui::CRGBAImageScan;

namespace {

// A scan over one row of source pixels (0xAARRGGBB values).
P<gui::IImageScan> scanOf(const std::vector<uint32_t>& pixels, int32_t lines = 1) {
  auto width = static_cast<int32_t>(pixels.size());
  P<CRGBAImage> image = CRGBAImage::create(width, lines);
  for (int32_t y = 0; y < lines; ++y) {
    for (int32_t x = 0; x < width; ++x) image->setPixel(x, y, pixels[size_t(x)]);
  }
  // The local P to the image ends here, so the scan has to keep the image alive.
  return makeP<CRGBAImageScan>(image.get());
}

uint32_t blendOne(uint32_t source, uint32_t destination, double opacity, bool opaque) {
  P<gui::IImageScan> scan = scanOf({source});
  uint8_t d[4];
  std::memcpy(d, &destination, 4);
  bool done = opaque ? gui::blendScanOverOpaque(d, 4, *scan, 0, 1, 1, opacity)
                     : gui::blendScanOverAlpha(d, 4, *scan, 0, 1, 1, opacity);
  EXPECT_TRUE(done);
  uint32_t out;
  std::memcpy(&out, d, 4);
  return out;
}

} // namespace

TEST(ScanCompositing, OpacityTableHoldsRoundedUpFractions) {
  const COpacityFactorTable& t = COpacityFactorTable::get();
  // Entry a is a * 65536 / 255 rounded down, plus 1. The added 1 makes up for the later division
  // by 65536: 255 * 258 / 65536 gives 1, where 255 * 257 would give 0.
  EXPECT_EQ(t[0], 1u);
  EXPECT_EQ(t[1], 258u);
  EXPECT_EQ(t[128], 32897u);
  EXPECT_EQ(t[255], 65537u);
}

TEST(ScanCompositing, OverOpaque) {
  struct {
    uint32_t source, destination;
    double opacity;
    uint32_t out;
  } cases[] = {
      {0xFFC8C8C8u, 0xFF646464u, 1.0, 0xFFC8C8C8u},  // alpha 255 replaces
      {0x00C8C8C8u, 0xFF646464u, 1.0, 0xFF646464u},  // alpha 0 keeps
      {0x00C8C8C8u, 0x00646464u, 1.0, 0xFF646464u},  // and the alpha byte becomes 255
      {0xFFFF0000u, 0xFF000000u, 0.5, 0xFF7F0000u},  // opacity 0.5 acts as alpha 127
      {0x80FF0000u, 0xFF0000FFu, 1.0, 0xFF80007Fu},  // 255 * T[128] / 65536 = 128, 255 * T[127] / 65536 = 127
      {0xFFFF0000u, 0xFF000000u, 2.0, 0xFFFF0000u},  // clamped to 1
      {0xFFFF0000u, 0xFF000000u, -1.0, 0xFF000000u}, // clamped to 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(blendOne(c.source, c.destination, c.opacity, true), c.out)
        << std::hex << c.source << " over " << c.destination << " at " << c.opacity;
  }
}

TEST(ScanCompositing, TheVectorPathEqualsTheFormula) {
  std::mt19937 random(41);
  // 7180 bytes are 1795 pixels: 7 * 256, in which each alpha meets each remainder of p % 7 once,
  // and 3 more as a rest that does not fill a group of 4.
  std::vector<uint8_t> source(256 * 4 * 7 + 12), destination(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<uint8_t>(random());
    destination[i] = static_cast<uint8_t>(random());
  }
  // Every alpha, with 0 and 255 colours beside random ones.
  for (size_t p = 0; p < source.size() / 4; ++p) {
    source[p * 4 + 3] = static_cast<uint8_t>(p);
    if (p % 7 == 1) std::memset(&source[p * 4], 255, 3);
    if (p % 7 == 2) std::memset(&destination[p * 4], 255, 3);
    if (p % 7 == 3) std::memset(&source[p * 4], 0, 3);
  }
  auto pixels = static_cast<int32_t>(source.size() / 4);
  // Blending works in place, so each routine gets its own copy.
  std::vector<uint8_t> fast = destination, sse2 = destination, scalar = destination;
  gui::blendRowOverOpaque(fast.data(), source.data(), pixels, 1.0);
  // Takes no opacity, so the three routines are compared at 1.0.
  gui::blendRowOverOpaqueSse2(sse2.data(), source.data(), pixels);
  gui::blendRowOverOpaqueScalar(scalar.data(), source.data(), pixels, 1.0);
  EXPECT_EQ(fast, scalar);
  EXPECT_EQ(sse2, scalar);
}

TEST(ScanCompositing, OverAlphaIsTheStraightOver) {
  // With source alpha a and destination alpha d, the source colour weighs a * 255 and the
  // destination colour d * (255 - a). The sum of the weights divides: 128 * 255 + 128 * 127 =
  // 48896.
  struct {
    uint32_t source, destination;
    double opacity;
    uint32_t out;
  } cases[] = {
      {0x80123456u, 0x00ABCDEFu, 1.0, 0x80123456u},  // over alpha 0 the source is unchanged
      {0x00123456u, 0x00ABCDEFu, 1.0, 0x00000000u},  // nothing over nothing
      {0xFF102030u, 0x00ABCDEFu, 0.5, 0x7F102030u},  // opacity 0.5: alpha 127
      {0x00123456u, 0x80ABCDEFu, 1.0, 0x80ABCDEFu},  // alpha 0 keeps the destination
      {0xFF123456u, 0x80ABCDEFu, 1.0, 0xFF123456u},  // opaque replaces
      // a = d = 128: alpha 128 + 128 * 127 / 255 = 191; red (0 * 128 * 255 + 255 * 128 * 127) / 48896 = 84
      {0x80000000u, 0x80FF0000u, 1.0, 0xBF540000u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(blendOne(c.source, c.destination, c.opacity, false), c.out)
        << std::hex << c.source << " over " << c.destination << " at " << c.opacity;
  }
  // Over full alpha both routines agree.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    uint32_t s = static_cast<uint32_t>(random());
    // With d = 255 the weights add up to 255 * 255 and the alpha to 255, which is why the routine
    // for opaque destinations must give the same.
    uint32_t d = static_cast<uint32_t>(random()) | 0xFF000000u;
    double opacity = i % 3 == 0 ? 1.0 : (random() % 1000) / 1000.0;
    ASSERT_EQ(blendOne(s, d, opacity, false), blendOne(s, d, opacity, true)) << std::hex << s << " " << d;
  }
}

TEST(ScanCompositing, ComposeCopiesOrBlendsRowByRow) {
  std::vector<uint32_t> row = {0x11223344u, 0x80FF0000u, 0x00000000u};
  // Two rows of 2 pixels from column 1, into a destination with a padded stride.
  std::vector<uint32_t> destination(2 * 3, 0xFF0000FFu);
  auto* d = reinterpret_cast<uint8_t*>(destination.data());
  P<gui::IImageScan> scan = scanOf(row, 2);
  // 12 bytes are 3 pixels a row, of which 2 are written; the third keeps its value. The last flag
  // asks for a plain copy, the one before it tells whether the destination counts as opaque.
  EXPECT_TRUE(gui::composeScanRows(d, 12, *scan, 1, 2, 2, 1.0, true, true));
  EXPECT_EQ(destination, (std::vector<uint32_t>{0x80FF0000u, 0, 0xFF0000FFu, 0x80FF0000u, 0, 0xFF0000FFu}))
      << "copied, alpha included";
  std::fill(destination.begin(), destination.end(), 0xFF0000FFu);
  // The call before used up both lines, so a new scan is needed.
  scan = scanOf(row, 2);
  EXPECT_TRUE(gui::composeScanRows(d, 12, *scan, 1, 2, 2, 1.0, true, false));
  EXPECT_EQ(destination[0], 0xFF80007Fu) << "blended over opaque";
  EXPECT_EQ(destination[1], 0xFF0000FFu);
  std::fill(destination.begin(), destination.end(), 0x000000FFu);
  scan = scanOf(row, 2);
  EXPECT_TRUE(gui::composeScanRows(d, 12, *scan, 1, 2, 2, 1.0, false, false));
  EXPECT_EQ(destination[0], 0x80FF0000u) << "blended over alpha 0";
  // A scan with fewer lines: false after the lines it has, those merged.
  std::fill(destination.begin(), destination.end(), 0u);
  scan = scanOf(row, 1);
  EXPECT_FALSE(gui::composeScanRows(d, 12, *scan, 0, 1, 2, 1.0, true, true));
  EXPECT_EQ(destination[0], 0x11223344u);
  // Start of the second row, for which the scan had no line.
  EXPECT_EQ(destination[3], 0u);
}

} // namespace veko::test

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "veko/gui/image/ResizeKernels.h"

namespace veko::gui {
namespace {

// A block of width x height pixels whose every byte is `value`, sized
// exactly, so a read past it is caught.
std::vector<uint8_t> uniform(int32_t width, int32_t height, uint8_t value) {
  return std::vector<uint8_t>(static_cast<size_t>(width * height * 4), value);
}

// One byte per pixel in a row of 4-byte pixels.
std::vector<uint8_t> row(std::initializer_list<uint8_t> values) {
  std::vector<uint8_t> out;
  for (uint8_t v : values) out.insert(out.end(), 4, v);
  return out;
}

TEST(Kernels, BilinearTwoByTwoToThreeByThree) {
  const uint8_t source[16] = {0, 0, 0, 0, 100, 100, 100, 100, 50, 50, 50, 50, 201, 201, 201, 201};
  uint8_t out[36] = {};
  resizeBilinear(source, 2, 2, 8, out, 0, 0, 3, 3, 12);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[8], 100);
  EXPECT_EQ(out[24], 50);
  EXPECT_EQ(out[32], 201);
  EXPECT_EQ(out[4], 50);          // (0 + 100) / 2
  EXPECT_EQ(out[28], 125);        // (50 + 201) / 2, truncated
  EXPECT_EQ(out[20], 150);        // (100 + 201) / 2, the last column
  EXPECT_EQ(out[16], 87);         // all four, truncated
}

TEST(Kernels, NearestCopiesOneToOne) {
  uint8_t source[24];
  for (int i = 0; i < 24; ++i) source[i] = static_cast<uint8_t>(i);
  uint8_t out[24] = {};
  resizeNearest(source, 3, 2, 12, out, 0, 0, 3, 2, 12);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 24), std::vector<uint8_t>(source, source + 24));
}

TEST(Kernels, NearestStepsIn16Dot16) {
  // 2 x 2 to 4 x 4: the step 21845 never reaches the second pixel.
  std::vector<uint8_t> source = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
  std::vector<uint8_t> out(64, 0);
  resizeNearest(source.data(), 2, 2, 8, out.data(), 0, 0, 4, 4, 16);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], 1) << i;
  // 3 columns to 5: the step is exactly a half.
  std::vector<uint8_t> three = row({10, 20, 30});
  std::vector<uint8_t> five(20, 0);
  resizeNearest(three.data(), 3, 1, 12, five.data(), 0, 0, 5, 1, 20);
  EXPECT_EQ(five, row({10, 10, 20, 20, 30}));
}

TEST(Kernels, NearestStepsIn64Bits) {
  // 40000 pixels: the 16.16 step of a 32-bit kernel overflows from 32768 on.
  const int32_t width = 40000;
  std::vector<uint8_t> source(static_cast<size_t>(width) * 4);
  for (int32_t i = 0; i < width; ++i) std::memcpy(&source[size_t(i) * 4], &i, 4);
  std::vector<uint8_t> out(3 * 4, 0);
  resizeNearest(source.data(), width, 1, width * 4, out.data(), 0, 0, 3, 1, 12);
  int32_t columns[3];
  std::memcpy(columns, out.data(), 12);
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[1], 19999);
  EXPECT_GE(columns[2], 39998);
}

TEST(Kernels, WidthOneSamplesTheFirstColumn) {
  std::vector<uint8_t> source = row({9, 50, 90});
  for (int32_t mode : {0, 1}) {
    std::vector<uint8_t> out(4, 0);
    resizePixels(mode, source.data(), 3, 1, 12, out.data(), 0, 0, 1, 1, 4);
    EXPECT_EQ(out, row({9})) << mode;
  }
}

TEST(Kernels, BilinearLastPixelIsTheLastSourcePixel) {
  std::vector<uint8_t> source = row({0, 128});
  std::vector<uint8_t> out(12, 0);
  resizeBilinear(source.data(), 2, 1, 8, out.data(), 0, 0, 3, 1, 12);
  EXPECT_EQ(out, row({0, 64, 128}));
}

TEST(Kernels, BilinearOneColumnInterpolatesRows) {
  std::vector<uint8_t> source = {0, 0, 0, 0, 100, 100, 100, 100};
  std::vector<uint8_t> out(2 * 3 * 4, 0);
  resizeBilinear(source.data(), 1, 2, 4, out.data(), 0, 0, 2, 3, 8);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), row({0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 8, out.begin() + 16), row({50, 50}));
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 16, out.end()), row({100, 100}));
}

TEST(Kernels, BilinearVectorPathEqualsTheFormula) {
  std::mt19937 random(125);
  struct {
    int32_t sw, sh, dw, dh;
  } sizes[] = {{1920, 3, 1280, 2}, {7, 5, 13, 11}, {13, 11, 7, 5}, {1, 4, 9, 3},
               {9, 1, 1, 7},      {2, 2, 3, 3},   {33, 17, 33, 40},
               // Strong shrinks, as thumbnails are: most source pixels unused.
               {1920, 5, 240, 3}, {101, 3, 10, 2}, {50, 7, 3, 2},  {8, 2, 3, 1},
               // Widths off the four-pixel batches, so the last column is
               // blended alone, and a shrink whose last column is its row's
               // last pixel.
               {1921, 4, 241, 3}, {64, 3, 5, 2}, {1000, 2, 7, 2}};
  for (const auto& z : sizes) {
    std::vector<uint8_t> source(static_cast<size_t>(z.sw * z.sh * 4));
    for (uint8_t& b : source) b = static_cast<uint8_t>(random());
    // Both strides as the picture reader uses them: the source bottom-up.
    const uint8_t* bottom = source.data() + (z.sh - 1) * z.sw * 4;
    std::vector<uint8_t> fast(static_cast<size_t>(z.dw * z.dh * 4), 1), plain(fast.size(), 2);
    resizeBilinear(bottom, z.sw, z.sh, -z.sw * 4, fast.data(), 0, 0, z.dw, z.dh, z.dw * 4);
    resizeBilinearScalar(bottom, z.sw, z.sh, -z.sw * 4, plain.data(), 0, 0, z.dw, z.dh, z.dw * 4);
    EXPECT_EQ(fast, plain) << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh;
  }
}

TEST(Kernels, GammaKeepsAUniformColour) {
  struct {
    int32_t sw, sh, dw, dh;
  } sizes[] = {{4, 4, 2, 2}, {2, 2, 4, 4}, {1, 1, 3, 3}, {8, 2, 2, 8}, {3, 9, 5, 2}, {5, 5, 5, 5}};
  for (uint8_t value : {uint8_t(0), uint8_t(1), uint8_t(77), uint8_t(128), uint8_t(254), uint8_t(255)}) {
    for (const auto& z : sizes) {
      std::vector<uint8_t> source = uniform(z.sw, z.sh, value);
      std::vector<uint8_t> out = uniform(z.dw, z.dh, 42);
      resizeGamma(source.data(), z.sw, z.sh, z.sw * 4, out.data(), 0, 0, z.dw, z.dh, z.dw * 4);
      for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_TRUE(out[i] == value || out[i] + 1 == value)
            << int(value) << " " << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh << " byte " << i << " "
            << int(out[i]);
      }
    }
  }
  // The tables truncate: a grey of 128 comes back one lower.
  std::vector<uint8_t> grey = uniform(4, 4, 128);
  std::vector<uint8_t> out = uniform(2, 2, 0);
  resizeGamma(grey.data(), 4, 4, 16, out.data(), 0, 0, 2, 2, 8);
  EXPECT_EQ(out[0], 127);
}

// One axis shrinks and the other enlarges, so both average areas: an
// interval narrower than a pixel that lies across two pixels weighs each
// by its share. Taking the whole interval for the first pixel would count
// the area more than once and read past the gamma table.
TEST(Kernels, GammaMixedResizeWeighsAnIntervalAcrossTwoPixelsByItsShares) {
  struct SCase {
    const char* name;
    int32_t sw, sh, dw, dh;
    std::vector<uint8_t> source; // one byte per pixel, row by row
    std::vector<uint8_t> expected;
  };
  // White, black, black: destination 1 covers 0.6 to 1.2, two thirds of it
  // white, which is 255 x (2 / 3)^(1 / 2.2) = 212 in linear light.
  const SCase cases[] = {
      {"wider and lower", 3, 2, 5, 1, {255, 0, 0, 255, 0, 0}, {255, 212, 0, 0, 0}},
      {"narrower and taller", 2, 3, 1, 5, {255, 255, 0, 0, 0, 0}, {255, 212, 0, 0, 0}},
      {"white across the pixels", 3, 2, 5, 1, {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> source;
    for (uint8_t v : c.source) source.insert(source.end(), 4, v);
    std::vector<uint8_t> out = uniform(c.dw, c.dh, 42);
    resizeGamma(source.data(), c.sw, c.sh, c.sw * 4, out.data(), 0, 0, c.dw, c.dh, c.dw * 4);
    for (size_t i = 0; i < c.expected.size(); ++i)
      for (size_t b = 0; b < 4; ++b) {
        const int got = out[i * 4 + b];
        EXPECT_TRUE(got == c.expected[i] || got + 1 == c.expected[i]) << "pixel " << i << " byte " << b << ": " << got;
      }
  }
}

TEST(Kernels, GammaShrinkStaysInsideTheSource) {
  // Accumulated interval ends can land a rounding step past the last pixel.
  for (int32_t sw = 2; sw <= 41; ++sw) {
    for (int32_t dw = 1; dw < sw; ++dw) {
      std::vector<uint8_t> source = uniform(sw, 3, 200);
      std::vector<uint8_t> out = uniform(dw, 1, 0);
      resizeGamma(source.data(), sw, 3, sw * 4, out.data(), 0, 0, dw, 1, dw * 4);
      for (uint8_t b : out) ASSERT_GE(b, 199) << sw << " -> " << dw;
    }
  }
}

TEST(Kernels, GammaAveragesInLinearLight) {
  // Black and white shrink to a light grey, not to 127.
  std::vector<uint8_t> source = row({0, 255});
  std::vector<uint8_t> out(4, 0);
  resizeGamma(source.data(), 2, 1, 8, out.data(), 0, 0, 1, 1, 4);
  EXPECT_GE(out[0], 185);
  EXPECT_LE(out[0], 187);
}

TEST(Kernels, GammaEnlargementReachesTheLastColumn) {
  std::vector<uint8_t> source = row({0, 255});
  std::vector<uint8_t> out(16, 0);
  resizeGamma(source.data(), 2, 1, 8, out.data(), 0, 0, 4, 1, 16);
  EXPECT_GT(out[12], 200);
  EXPECT_LT(out[0], 50);
  EXPECT_LE(out[0], out[4]);
  EXPECT_LE(out[4], out[8]);
  EXPECT_LE(out[8], out[12]);
}

TEST(Kernels, WriteOnlyTheirRectangleBottomUp) {
  // The reader's way: a 4 x 4 block seen from its last row, stride negated.
  std::vector<uint8_t> source = uniform(2, 2, 90);
  for (int32_t mode : {0, 1, 2}) {
    std::vector<uint8_t> block = uniform(4, 4, 7);
    uint8_t* bottom = block.data() + 3 * 16;
    resizePixels(mode, source.data(), 2, 2, 8, bottom, 1, 1, 2, 2, -16);
    for (int32_t r = 0; r < 4; ++r) {
      for (int32_t c = 0; c < 4; ++c) {
        bool inside = (r == 1 || r == 2) && (c == 1 || c == 2);
        uint8_t b = block[static_cast<size_t>(r * 16 + c * 4)];
        if (inside) {
          EXPECT_GE(b, 89) << mode << " " << r << "," << c;
        } else {
          EXPECT_EQ(b, 7) << mode << " " << r << "," << c;
        }
      }
    }
  }
}

TEST(Kernels, UnknownModeWritesNothing) {
  std::vector<uint8_t> source = uniform(2, 2, 90);
  std::vector<uint8_t> out = uniform(2, 2, 7);
  resizePixels(3, source.data(), 2, 2, 8, out.data(), 0, 0, 2, 2, 8);
  EXPECT_EQ(out, uniform(2, 2, 7));
}

} // namespace
} // namespace veko::gui

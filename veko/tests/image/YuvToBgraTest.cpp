/*
 * Checks the conversion of YUV frames to pixels of B, G, R and alpha 255, for 4:2:0 with
 * interleaved or separate chroma and for YUY2. Colours worked out by hand anchor the scalar and
 * the general routines on tiny frames; random frames then hold the faster paths to the scalar
 * result byte for byte. Between them stand the edges: odd sizes, frames too small for a chroma
 * pair and refused arguments. Single pixels are read through bgrAt, which tests the alpha byte as
 * it goes.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "veko/gui/image/YuvToBgra.h"

namespace veko::gui {
namespace {

using Bytes = std::vector<uint8_t>;
using Bgr = std::array<int, 3>;

Bgr bgrAt(const Bytes& out, size_t pixel) {
  EXPECT_EQ(out[4 * pixel + 3], 255);
  return {out[4 * pixel], out[4 * pixel + 1], out[4 * pixel + 2]};
}

// 4:2:0 and YUY2 of one colour, in the scalar and the vector path.
Bgr nv12Pixel(int y, int u, int v, bool scalar) {
  // A 2 x 2 frame has one chroma pair for its 4 luma bytes, so the 4 pixels must come out equal.
  Bytes luma(4, static_cast<uint8_t>(y)), chroma{static_cast<uint8_t>(u), static_cast<uint8_t>(v)}, out(16);
  // The null stands where the second chroma plane would go; true says that the one plane holds U,
  // V pairs.
  if (scalar) EXPECT_TRUE(convertYuv420ToBgraScalar(2, 2, luma.data(), chroma.data(), nullptr, out.data(), true));
  else EXPECT_TRUE(convertNv12ToBgra(2, 2, luma.data(), chroma.data(), out.data()));
  for (size_t p = 1; p < 4; ++p) EXPECT_EQ(bgrAt(out, p), bgrAt(out, 0));
  return bgrAt(out, 0);
}

Bgr yuy2Pixel(int y, int u, int v, bool scalar) {
  // Y, U, Y, V: 2 pixels with their own luma share one U and one V.
  Bytes in{static_cast<uint8_t>(y), static_cast<uint8_t>(u), static_cast<uint8_t>(y), static_cast<uint8_t>(v)};
  Bytes out(8);
  (scalar ? convertYuy2ToBgraScalar : convertYuy2ToBgra)(2, 1, in.data(), out.data());
  EXPECT_EQ(bgrAt(out, 1), bgrAt(out, 0));
  return bgrAt(out, 0);
}

struct ColourCase {
  int y, u, v;
  // Kept apart because the two routines differ by 1 for some colours, such as white with 254 and
  // 255.
  Bgr planar, yuy2;
};

class ReferencePixels : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ReferencePixels, BothRoutinesBothPaths) {
  const ColourCase& c = GetParam();
  for (bool scalar : {true, false}) {
    EXPECT_EQ(nv12Pixel(c.y, c.u, c.v, scalar), c.planar) << "scalar " << scalar;
    EXPECT_EQ(yuy2Pixel(c.y, c.u, c.v, scalar), c.yuy2) << "scalar " << scalar;
  }
}

// Worked out from the integer formulas by hand: black, white (254 in 4:2:0,
// 255 in YUY2), red, green, a mid tone, and both ends of the byte range.
INSTANTIATE_TEST_SUITE_P(Colours, ReferencePixels,
                         ::testing::Values(ColourCase{16, 128, 128, {0, 0, 0}, {0, 0, 0}},
                                           ColourCase{235, 128, 128, {254, 254, 254}, {255, 255, 255}},
                                           ColourCase{81, 90, 240, {0, 0, 254}, {0, 0, 255}},
                                           ColourCase{145, 54, 34, {0, 255, 0}, {1, 255, 0}},
                                           ColourCase{128, 100, 150, {73, 123, 165}, {74, 123, 166}},
                                           ColourCase{0, 0, 0, {0, 135, 0}, {0, 135, 0}},
                                           ColourCase{255, 255, 255, {255, 125, 255}, {255, 125, 255}}));

TEST(YuvToBgra, ChromaPlacementOfNv12AndYv12) {
  // 4 x 2: left block grey, right block the mid tone; NV12 pairs are Cb, Cr.
  Bytes luma(8, 128), out(32);
  Bytes nv12Chroma{128, 128, 100, 150};
  ASSERT_TRUE(convertNv12ToBgra(4, 2, luma.data(), nv12Chroma.data(), out.data()));
  // Chroma 128, 128 is neutral and leaves grey: (128 - 16) * 255 / 219 = 130.4, cut to 130 in all
  // three channels.
  EXPECT_EQ(bgrAt(out, 1), (Bgr{130, 130, 130}));
  EXPECT_EQ(bgrAt(out, 2), (Bgr{73, 123, 165}));
  EXPECT_EQ(bgrAt(out, 7), (Bgr{73, 123, 165}));
  Bytes cb{128, 100}, cr{128, 150}, out2(32);
  ASSERT_TRUE(convertPlanarYuv420ToBgra(4, 2, luma.data(), cb.data(), cr.data(), out2.data()));
  EXPECT_EQ(out2, out);
}

TEST(YuvToBgra, OddHeightRepeatsTheLastConvertedRow) {
  // 4 x 3: rows 0 and 1 converted with different luma; row 2 copies row 1.
  Bytes luma{16, 16, 16, 16, 235, 235, 235, 235, 50, 60, 70, 80}, chroma{128, 128, 128, 128}, out(48);
  for (bool scalar : {true, false}) {
    if (scalar) convertYuv420ToBgraScalar(4, 3, luma.data(), chroma.data(), nullptr, out.data(), true);
    else convertNv12ToBgra(4, 3, luma.data(), chroma.data(), out.data());
    EXPECT_EQ(bgrAt(out, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(bgrAt(out, 4), (Bgr{254, 254, 254}));
    EXPECT_EQ(Bytes(out.begin() + 32, out.end()), Bytes(out.begin() + 16, out.begin() + 32));
  }
}

TEST(YuvToBgra, OddWidthAndTinySizesStayInsideTheirBuffers) {
  // Buffers of exactly the layout's size: ASan sees any read or write beyond.
  Bytes luma{16, 16, 235, 235, 235, 16, 16, 235, 235, 235}, chroma{128, 128, 128, 128};
  Bytes out(40, 0);
  ASSERT_TRUE(convertNv12ToBgra(5, 2, luma.data(), chroma.data(), out.data()));
  EXPECT_EQ(bgrAt(out, 4), bgrAt(out, 3)); // last column repeats its left neighbour
  EXPECT_EQ(bgrAt(out, 9), bgrAt(out, 8));
  for (auto [w, h] : {std::pair{1, 1}, {1, 5}, {5, 1}, {0, 4}}) {
    // Halving 1 gives 0, so these frames have no chroma pair and null is passed for it. The fill
    // of 7 shows that black is written, not left over, while luma 200 goes unused.
    Bytes l(static_cast<size_t>(w * h), 200), o(static_cast<size_t>(4 * w * h), 7);
    EXPECT_TRUE(convertNv12ToBgra(w, h, l.data(), nullptr, o.data()));
    for (int p = 0; p < w * h; ++p) EXPECT_EQ(bgrAt(o, p), (Bgr{0, 0, 0}));
  }
  Bytes yuy2{16, 128}, one(4, 7); // one pixel: half a group, comes out black
  convertYuy2ToBgra(1, 1, yuy2.data(), one.data());
  EXPECT_EQ(bgrAt(one, 0), (Bgr{0, 0, 0}));
}

TEST(YuvToBgra, RefusesOtherMatricesAndNegativeSizes) {
  // The fill of 7 lets the last check show that a refused call wrote nothing.
  Bytes luma(4, 100), chroma(2, 100), out(16, 7);
  EXPECT_FALSE(convertYuv420ToBgra(2, 2, luma.data(), chroma.data(), nullptr, out.data(), true, 1));
  // The last argument is 0 here, so that the negative width is the reason for the refusal.
  EXPECT_FALSE(convertYuv420ToBgra(-2, 2, luma.data(), chroma.data(), nullptr, out.data(), true, 0));
  EXPECT_EQ(out, Bytes(16, 7));
}

class VectorPath : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(VectorPath, EqualsTheScalarReferenceOnRandomFrames) {
  auto [w, h] = GetParam();
  // A seed made from the size repeats the same frame in each run: 17 x 5 gives 17005.
  std::mt19937 random(static_cast<uint32_t>(w * 1000 + h));
  auto noise = [&](size_t n) {
    Bytes b(n);
    for (auto& v : b) v = static_cast<uint8_t>(random());
    return b;
  };
  const size_t pixels = static_cast<size_t>(w) * h;
  // Chroma needs (w / 2) * (h / 2) pairs with halves rounded down, and pixels / 4 is at least
  // that: 3 x 3 needs 1 and gets 2.
  Bytes luma = noise(pixels), nv12 = noise(pixels / 2), cb = noise(pixels / 4), cr = noise(pixels / 4);
  Bytes fast(4 * pixels), slow(4 * pixels);
  convertNv12ToBgra(w, h, luma.data(), nv12.data(), fast.data());
  convertYuv420ToBgraScalar(w, h, luma.data(), nv12.data(), nullptr, slow.data(), true);
  EXPECT_TRUE(fast == slow) << "NV12";
  convertPlanarYuv420ToBgra(w, h, luma.data(), cb.data(), cr.data(), fast.data());
  convertYuv420ToBgraScalar(w, h, luma.data(), cb.data(), cr.data(), slow.data(), false);
  EXPECT_TRUE(fast == slow) << "YV12";
  // slow still holds the scalar YV12 result, so the SSE2 routine called by name is held to the
  // same reference.
  convertYuv420ToBgraSse2(w, h, luma.data(), cb.data(), cr.data(), fast.data(), false);
  EXPECT_TRUE(fast == slow) << "YV12 SSE2";
  convertYuv420ToBgraSse2(w, h, luma.data(), nv12.data(), nullptr, fast.data(), true);
  convertYuv420ToBgraScalar(w, h, luma.data(), nv12.data(), nullptr, slow.data(), true);
  EXPECT_TRUE(fast == slow) << "NV12 SSE2";
  Bytes yuy2 = noise(pixels * 2);
  convertYuy2ToBgra(w, h, yuy2.data(), fast.data());
  convertYuy2ToBgraScalar(w, h, yuy2.data(), slow.data());
  EXPECT_TRUE(fast == slow) << "YUY2";
}

// The sizes mix even and odd, narrow and wide, so that groups of pixels end with and without a
// rest; 7 x 1 has no chroma row at all.
INSTANTIATE_TEST_SUITE_P(Sizes, VectorPath,
                         ::testing::Values(std::pair{2, 2}, std::pair{3, 3}, std::pair{8, 2}, std::pair{16, 4},
                                           std::pair{17, 5}, std::pair{33, 7}, std::pair{64, 48},
                                           std::pair{101, 37}, std::pair{640, 360}, std::pair{7, 1}, std::pair{40, 6}, std::pair{1920, 4}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace veko::gui

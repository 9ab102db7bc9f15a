/*
 * Checks the step that maps interleaved 16-bit source frames to one run of samples per target
 * channel, against expected values written out as literals. A converter is looked up by source
 * count, target count and configuration on a CSampleRateConverter, and convertFrames then runs it
 * through raw channel pointers. Table rows cover channel pairs, while separate tests pin down
 * clipping, truncation, mixing order, row choice, missing pairs and stride. The rates given to the
 * owners play no part, because convert is called directly and nothing is resampled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmx2/convert/CChannelConverter.h"
#include "qmx2/convert/CSampleRateConverter.h"

namespace qmx2::test {
namespace {

using qmx2::samplerateconverter::CSampleRateConverter;
using Converter = CSampleRateConverter::CChannelConverter;

// stride is in bytes, so stride / 2 samples make one source frame and the frame count follows from
// the vector's size. Source pointers sit one sample apart inside the first frame, while each
// target gets a run of its own.
std::vector<int16_t> convertFrames(Converter& converter, const std::vector<int16_t>& interleaved, int32_t stride) {
  const int32_t sc = converter.getSourceChannelCount();
  const int32_t tc = converter.getTargetChannelCount();
  const int32_t frames = static_cast<int32_t>(interleaved.size()) / (stride / 2);
  // A target the converter leaves unwritten keeps -7 and fails the comparison, where a zero fill
  // would pass for a silent channel.
  std::vector<std::vector<int16_t>> runs(static_cast<size_t>(tc), std::vector<int16_t>(frames, -7));
  std::vector<const int16_t*> sources;
  std::vector<int16_t*> targets;
  for (int32_t c = 0; c < sc; ++c) sources.push_back(interleaved.data() + c);
  for (auto& run : runs) targets.push_back(run.data());
  converter.convert(frames, sources.data(), stride, targets.data());
  std::vector<int16_t> out; // interleaved again
  for (int32_t n = 0; n < frames; ++n)
    for (int32_t i = 0; i < tc; ++i) out.push_back(runs[i][n]);
  return out;
}

// With no converter for the pair the result is empty, so a table row fails on its comparison
// instead of dereferencing null.
std::vector<int16_t> convertOne(int32_t sc, int32_t tc, int32_t configuration, std::vector<int16_t> frame) {
  CSampleRateConverter owner(44100, sc, 2, 44100, tc, 2, nullptr, false);
  Converter* converter = owner.findChannelConverter(sc, tc, configuration);
  if (!converter) return {};
  // Cuts the shared eight-sample frame to the source's channel count, or pads a shorter one with
  // zeros, so that it matches the stride of 2 * sc bytes.
  frame.resize(static_cast<size_t>(sc));
  return convertFrames(*converter, frame, 2 * sc);
}

struct TableCase {
  int32_t sourceChannels, targetChannels, configuration;
  std::vector<int16_t> expected;
};

// Source frame 1000, 2000, ... 8000; a(x) = trunc(x / sqrt(2)) and the
// soft-clipped sums worked out by hand in the row's order.
const std::vector<int16_t> Frame{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};

class ChannelTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ChannelTable, FrameComesOutAsTheRowSays) {
  const TableCase& c = GetParam();
  EXPECT_EQ(convertOne(c.sourceChannels, c.targetChannels, c.configuration, Frame), c.expected);
}

// Two positive samples add up to a + b - a * b / 32768: 1000 and 2000 give 3000 - 61 = 2939. For 3
// -> 2 the third sample is first attenuated to 2121, so left is 1000 + 2121 - 64 = 3057. In 6 -> 2
// the fourth sample, 4000, is left out, and 8 -> 2 gives the same pair because S6 and S7 are not
// mixed in.
INSTANTIATE_TEST_SUITE_P(
    AllRows, ChannelTable,
    ::testing::Values(TableCase{1, 1, -1, {1000}}, TableCase{1, 2, -1, {1000, 1000}},
                      TableCase{1, 3, -1, {0, 0, 1000}}, TableCase{1, 6, -1, {0, 0, 1000, 0, 0, 0}},
                      TableCase{2, 1, -1, {2939}}, TableCase{2, 2, -1, {1000, 2000}},
                      TableCase{2, 3, -1, {1000, 2000, 0}}, TableCase{2, 6, -1, {1000, 2000, 0, 0, 0, 0}},
                      TableCase{3, 1, -1, {5671}}, TableCase{3, 2, -1, {3057, 3992}},
                      TableCase{3, 3, -1, {1000, 2000, 3000}}, TableCase{3, 6, 4, {1000, 2000, 0, 0, 3000, 3000}},
                      TableCase{3, 6, -1, {1000, 2000, 3000, 0, 0, 0}}, TableCase{4, 2, 5, {5622, 6476}},
                      TableCase{4, 2, -1, {3057, 4656}}, TableCase{4, 2, 6, {3057, 4656}},
                      TableCase{4, 4, -1, {1000, 2000, 3000, 4000}},
                      TableCase{4, 6, -1, {1000, 2000, 0, 0, 3000, 4000}},
                      TableCase{4, 6, 6, {1000, 2000, 0, 0, 3000, 4000}},
                      TableCase{4, 6, 5, {1000, 2000, 3000, 0, 4000, 4000}}, TableCase{5, 2, -1, {5622, 7097}},
                      TableCase{5, 6, -1, {1000, 2000, 3000, 0, 4000, 5000}}, TableCase{6, 1, -1, {12609}},
                      TableCase{6, 2, -1, {6263, 7718}}, TableCase{6, 3, -1, {3742, 5320, 3000}},
                      TableCase{6, 6, -1, {1000, 2000, 3000, 4000, 5000, 6000}}, TableCase{8, 2, -1, {6263, 7718}},
                      TableCase{8, 6, -1, {1000, 2000, 3000, 4000, 9194, 10621}}),
    [](const ::testing::TestParamInfo<TableCase>& info) {
      const TableCase& c = info.param;
      // Rows with the same pair differ in configuration, so it has to be in the name: 4, 2, 5
      // becomes 4to2acmod5. A negative value is left out because test names may not contain a
      // minus sign.
      return std::to_string(c.sourceChannels) + "to" + std::to_string(c.targetChannels) +
             (c.configuration < 0 ? std::string() : "acmod" + std::to_string(c.configuration));
    });

TEST(ChannelConverters, SoftClipSumsStayInRange) {
  struct Case {
    int16_t left, right, mono;
  };
  // Equal signs are pulled in: 16384 + 16384 - 8192 = 24576, and two minimum values stay at
  // -32768. Opposite signs are added plainly, 32767 - 32768 = -1.
  for (Case c : {Case{16384, 16384, 24576}, Case{-32768, -32768, -32768}, Case{32767, -32768, -1},
                 Case{32767, 32767, 32767}, Case{0, -5, -5}})
    EXPECT_EQ(convertOne(2, 1, -1, {c.left, c.right}), std::vector<int16_t>{c.mono}) << c.left << " " << c.right;
}

TEST(ChannelConverters, AttenuationTruncatesTowardZero) {
  // 10000 / sqrt(2) is 7071.07; rounding down instead of toward zero would turn the negative case
  // into -7072.
  EXPECT_EQ(convertOne(3, 2, -1, {0, 0, 10000}), (std::vector<int16_t>{7071, 7071}));
  EXPECT_EQ(convertOne(3, 2, -1, {0, 0, -10000}), (std::vector<int16_t>{-7071, -7071}));
  EXPECT_EQ(Converter::attenuate(-32768), -23170);
}

TEST(ChannelConverters, SumOrderIsPartOfTheResult) {
  // 3 -> mono adds S0 then S1 onto S2; the other order gives another value.
  int16_t t = 3000;
  int16_t s0 = 1000, s1 = 2000;
  // This order gives 3000 + 2000 - 183 = 4817, then 4817 + 1000 - 147 = 5670, one less than the
  // converter's 5671, because each step truncates.
  Converter::mixInto(&t, &s1, 1, false);
  Converter::mixInto(&t, &s0, 1, false);
  EXPECT_NE(t, 5671);
  EXPECT_EQ(convertOne(3, 1, -1, {1000, 2000, 3000}), std::vector<int16_t>{5671});
}

TEST(ChannelConverters, FourChannelConfigurationPicksTheRow) {
  // With 3/1 the surround goes into both sides; otherwise S2 left, S3 right.
  EXPECT_EQ(convertOne(4, 2, 5, {0, 0, 10000, 0}), (std::vector<int16_t>{7071, 7071}));
  EXPECT_EQ(convertOne(4, 2, -1, {0, 0, 10000, 0}), (std::vector<int16_t>{7071, 0}));
  EXPECT_EQ(convertOne(4, 2, 6, {0, 0, 0, 10000}), (std::vector<int16_t>{0, 7071}));
  CSampleRateConverter owner(44100, 4, 2, 44100, 6, 2, nullptr, false);
  // Of the three configurations asked for, 5 has a row of its own; 6 falls back to the general
  // row, which reports -1.
  EXPECT_EQ(owner.findChannelConverter(4, 6, 5)->getAcmod(), 5);
  EXPECT_EQ(owner.findChannelConverter(4, 6, 6)->getAcmod(), -1);
  EXPECT_EQ(owner.findChannelConverter(4, 6, -1)->getAcmod(), -1);
}

TEST(ChannelConverters, PairsOutsideTheTableHaveNone) {
  CSampleRateConverter owner(44100, 2, 2, 44100, 2, 2, nullptr, false);
  // The lookup goes by the pair passed in, not by the owner's own 2 -> 2 setup, so one owner
  // serves all the queries.
  for (auto [s, t] : {std::pair{1, 4}, {2, 5}, {5, 1}, {5, 3}, {7, 2}, {2, 4}, {0, 2}})
    EXPECT_EQ(owner.findChannelConverter(s, t, -1), nullptr) << s << " -> " << t;
}

TEST(ChannelConverters, StrideAndManyFrames) {
  // Three frames of stereo inside 4-sample frames: the converter steps by the stride.
  CSampleRateConverter owner(44100, 2, 2, 44100, 2, 2, nullptr, false);
  std::vector<int16_t> padded{1, 2, 99, 99, 3, 4, 99, 99, 5, 6, 99, 99};
  // A stride of 8 bytes is 4 samples, so 12 samples are 3 frames, and a result built on a 99 would
  // mean that padding was read. The sums are too small for clipping to take anything off: 1 * 2 /
  // 32768 truncates to 0.
  EXPECT_EQ(convertFrames(*owner.findChannelConverter(2, 1, -1), padded, 8), (std::vector<int16_t>{3, 7, 11}));
  EXPECT_EQ(convertFrames(*owner.findChannelConverter(2, 2, -1), padded, 8),
            (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
}

} // namespace
} // namespace qmx2::test

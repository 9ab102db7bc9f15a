/*
 * Checks the sample arithmetic on plain byte blocks: scaling in place, peak measurement and the
 * reuse of volume reports. Helpers turn typed samples into bytes and back, because the functions
 * under test take raw bytes and learn the sample width from a CAudioFormat. The expected values
 * pin down rounding, saturation and the handling of formats or lengths that cannot be processed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "veko/media/CAudioFormat.h"
#include "veko/media/CVolumeInfo.h"
#include "veko/media/Samples.h"

namespace veko::media::test {

namespace {

template <class T>
std::vector<uint8_t> bytesOf(const std::vector<T>& samples) {
  std::vector<uint8_t> out(samples.size() * sizeof(T));
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

template <class T>
std::vector<T> samplesOf(const std::vector<uint8_t>& bytes) {
  // The division drops trailing bytes that do not fill a sample.
  std::vector<T> out(bytes.size() / sizeof(T));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
  return out;
}

template <class T>
std::vector<T> scaled(const std::vector<T>& samples, int32_t bits, double factor) {
  std::vector<uint8_t> bytes = bytesOf(samples);
  // The length is in bytes, and the scaling overwrites the block. Each sample is scaled by itself
  // here, so one channel is enough.
  scaleSamples(bytes.data(), static_cast<uint32_t>(bytes.size()), CAudioFormat(44100, bits, 1), factor);
  return samplesOf<T>(bytes);
}

} // namespace

TEST(MediaScaleSamples, SixteenBitTruncatesAndSaturates) {
  // Mended: 20000 x 2 saturates instead of wrapping to -25536.
  EXPECT_EQ(scaled<int16_t>({20000, -20000, -3, 3, 32767, -32768, 0}, 16, 2.0),
            (std::vector<int16_t>{32767, -32768, -6, 6, 32767, -32768, 0}));
  // Results are cut towards zero: -1.5 becomes -1 and 10000.5 becomes 10000.
  EXPECT_EQ(scaled<int16_t>({-3, 3, 20001, -32768}, 16, 0.5), (std::vector<int16_t>{-1, 1, 10000, -16384}));
  // A negative factor is allowed and inverts the signal.
  EXPECT_EQ(scaled<int16_t>({1000, -1000}, 16, -1.0), (std::vector<int16_t>{-1000, 1000}));
}

TEST(MediaScaleSamples, FactorsThatAreNoNumbers) {
  EXPECT_EQ(scaled<int16_t>({1000, 0, -1}, 16, std::numeric_limits<double>::quiet_NaN()),
            (std::vector<int16_t>{0, 0, 0}));
  // Infinity saturates by sign, but zero times infinity is not a number and gives 0, as the factor
  // above does for every sample.
  EXPECT_EQ(scaled<int16_t>({1000, 0, -1}, 16, std::numeric_limits<double>::infinity()),
            (std::vector<int16_t>{32767, 0, -32768}));
}

TEST(MediaScaleSamples, ThirtyTwoBitSaturates) {
  // 3000000000 is beyond the range and stops at the limit, while -7.5 is cut to -7.
  EXPECT_EQ(scaled<int32_t>({2000000000, -2000000000, -5}, 32, 1.5),
            (std::vector<int32_t>{2147483647, -2147483647 - 1, -7}));
}

TEST(MediaScaleSamples, EightBitIsUnsignedAroundTheMiddle) {
  // Samples are scaled by their distance from 128: 200 is 72 above, doubled 144, and 272 is
  // limited to 255. 60 is 68 below, and 128 - 136 is limited to 0.
  EXPECT_EQ(scaled<uint8_t>({128, 200, 60, 255, 0, 129}, 8, 2.0), (std::vector<uint8_t>{128, 255, 0, 255, 0, 130}));
  EXPECT_EQ(scaled<uint8_t>({128, 200, 60}, 8, 0.5), (std::vector<uint8_t>{128, 164, 94}));
}

TEST(MediaScaleSamples, TwentyFourBitBlocksAndTrailingBytesStayUnchanged) {
  std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> copy = block;
  scaleSamples(block.data(), 6, CAudioFormat(44100, 24, 2), 0.5);
  EXPECT_EQ(block, copy);
  // Three bytes of 16-bit samples: the odd byte is no sample.
  std::vector<uint8_t> odd = {0x10, 0x00, 0x7f};
  scaleSamples(odd.data(), 3, CAudioFormat(44100, 16, 1), 2.0);
  EXPECT_EQ(odd, (std::vector<uint8_t>{0x20, 0x00, 0x7f}));
}

TEST(MediaMeasureVolume, PeaksOverTheWholeBlock) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    CAudioFormat format;
    double left;
    double right;
  };
  // Levels are the largest magnitude per channel divided by the largest positive sample, so -32767
  // gives 1.0. In the 8-bit case the frames are (128, 1) and (255, 128); both 255 and 1 lie 127
  // from the middle, giving 1.0 on each side.
  const Case cases[] = {
      {"stereo 16-bit, loud frame second", bytesOf<int16_t>({0, 0, -32767, 16384, 100, -100}),
       CAudioFormat(44100, 16, 2), 1.0, 16384 / 32767.0},
      {"mono 16-bit on both sides", bytesOf<int16_t>({-16384, 5}), CAudioFormat(44100, 16, 1), 16384 / 32767.0,
       16384 / 32767.0},
      {"32-bit stereo", bytesOf<int32_t>({-2147483647, 0, 0, 1073741824}), CAudioFormat(44100, 32, 2), 1.0,
       1073741824 / 2147483647.0},
      {"unsigned 8-bit", std::vector<uint8_t>{128, 1, 255, 128}, CAudioFormat(8000, 8, 2), 127 / 127.0, 127 / 127.0},
      {"24-bit reports nothing", std::vector<uint8_t>{1, 2, 3, 4, 5, 6}, CAudioFormat(44100, 24, 2), 0.0, 0.0},
      {"less than a frame", std::vector<uint8_t>{0xff}, CAudioFormat(44100, 16, 2), 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    P<CVolumeInfo> v = measureVolume(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.format);
    // Blocks without a usable sample still give a report with zero levels, not null.
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->getLeftLevel(), c.left);
    EXPECT_DOUBLE_EQ(v->getRightLevel(), c.right);
    EXPECT_EQ(v->getLevelCount(), 2);
  }
  std::vector<uint8_t> quad = bytesOf<int16_t>({1, 2, 3, 4});
  // Four channels do not fit a left and right report, so the result is null.
  EXPECT_FALSE(measureVolume(quad.data(), 8, CAudioFormat(44100, 16, 4)));
}

TEST(MediaVolumeInfo, RecycleReusesOnlyAnUnsharedObject) {
  P<CVolumeInfo> slot;
  // The slot owns the object; the plain pointer returned stays valid only while the slot or
  // another holder keeps it.
  CVolumeInfo* first = CVolumeInfo::recycle(slot, 0.1, 0.2);
  EXPECT_EQ(CVolumeInfo::recycle(slot, 0.3, 0.4), first);
  EXPECT_EQ(first->getLeftLevel(), 0.3);
  P<CVolumeInfo> kept = first;  // a listener keeps the report
  // `kept` now shares the object, so overwriting it would change a report already handed out. The
  // slot gets a new one instead.
  CVolumeInfo* second = CVolumeInfo::recycle(slot, 0.5, 0.6);
  EXPECT_NE(second, first);
  EXPECT_EQ(kept->getLeftLevel(), 0.3);
  EXPECT_EQ(second->getRightLevel(), 0.6);
}

} // namespace veko::media::test

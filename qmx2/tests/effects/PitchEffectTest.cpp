/*
 * Checks a pitch shifter that rewrites PCM blocks in place, along with an in-place FFT and the
 * conversions between raw samples and floats. The effect carries its state from one process call
 * to the next, so the tests feed a signal in blocks to a single CPitchEffect and examine the
 * result as one stream. Pitch is judged by the strongest bin of a spectrum and level by RMS, both
 * taken after the opening stretch. The frequency checks use fftInPlace as well, so they rest on
 * the transform's own tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "qmx2/effects/CPitchEffect.h"
#include "qmx2/effects/Fft.h"
#include "qmx2/effects/SampleConversion.h"
#include "veko/errors/CException.h"

namespace aud_effects::test {
namespace {

constexpr double Pi = std::numbers::pi;

// amplitude is a fraction of full scale. Only the given channel is written and the rest stay zero,
// which lets a test see one channel leaking into another.
std::vector<int16_t> sine(double hz, int32_t rate, int32_t frames, double amplitude, int32_t channels = 1,
                          int32_t channel = 0) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * channels, 0);
  for (int32_t f = 0; f < frames; ++f) {
    s[static_cast<size_t>(f) * channels + channel] =
        static_cast<int16_t>(amplitude * 32767 * std::sin(2 * Pi * hz * f / rate));
  }
  return s;
}

// Passes the samples through in blocks of blockFrames, as chunks arrive.
void processInBlocks(CPitchEffect& effect, std::vector<int16_t>& s, int32_t channels, int32_t blockFrames) {
  // A block is counted in samples of all channels together, so no cut falls inside a frame.
  size_t block = static_cast<size_t>(blockFrames) * channels;
  for (size_t at = 0; at < s.size(); at += block) {
    size_t n = std::min(block, s.size() - at);
    effect.process(reinterpret_cast<uint8_t*>(s.data() + at), static_cast<int32_t>(n * 2));
  }
}

// The frequency of the strongest bin of a Hann-windowed stretch, by our own transform.
double peakFrequency(const std::vector<int16_t>& s, size_t from, int32_t n, int32_t rate) {
  // Complex values lie as pairs of real and imaginary part, so sample k goes to 2 * k and the
  // imaginary parts stay zero.
  std::vector<float> work(2 * static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    work[2 * k] = static_cast<float>(s[from + k] * (0.5 - 0.5 * std::cos(2 * Pi * k / n)));
  }
  fftInPlace(work.data(), n, false);
  int32_t best = 1;
  double bestMagnitude = 0;
  // Skips the constant part at 0 and stops below n / 2, from where the spectrum of a real signal
  // mirrors itself.
  for (int32_t k = 1; k < n / 2; ++k) {
    double m = std::hypot(work[2 * k], work[2 * k + 1]);
    if (m > bestMagnitude) {
      bestMagnitude = m;
      best = k;
    }
  }
  // Bins are rate / n apart, which is 2.7 Hz for 44100 and 16384 and finer than the 1 % tolerances
  // of the tests.
  return double(best) * rate / n;
}

class FftRoundTrip : public testing::TestWithParam<int32_t> {};

TEST_P(FftRoundTrip, ForwardThenInverseGivesNTimesTheInput) {
  const int32_t n = GetParam();
  std::mt19937 random(n);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> input(2 * static_cast<size_t>(n));
  for (float& v : input) v = value(random);
  std::vector<float> work = input;
  fftInPlace(work.data(), n, false);
  EXPECT_NE(work, input);
  fftInPlace(work.data(), n, true);
  // Neither direction divides by n, so a caller who wants the input back has to scale by 1 / n.
  // The tolerance grows with n as the values do.
  for (size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(work[i], n * input[i], 2e-4 * n) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FftRoundTrip, testing::Values(4, 64, 1024, 4096));

TEST(Fft, ForwardTransformOfAComplexToneHasOneBin) {
  const int32_t n = 256;
  std::vector<float> work(2 * n);
  for (int32_t k = 0; k < n; ++k) {
    work[2 * k] = static_cast<float>(std::cos(2 * Pi * 5 * k / n));
    work[2 * k + 1] = static_cast<float>(std::sin(2 * Pi * 5 * k / n));
  }
  fftInPlace(work.data(), n, false);
  // The tone exp(2 pi i 5 k / n) must land in bin 5 with height n and no imaginary part. Bin n - 5
  // = 251 would receive it if the transform's sign were reversed, and bin 7 stands for leakage.
  EXPECT_NEAR(work[2 * 5], n, 1e-2);
  EXPECT_NEAR(work[2 * 5 + 1], 0, 1e-2);
  EXPECT_NEAR(std::hypot(work[2 * 7], work[2 * 7 + 1]), 0, 1e-2);
  EXPECT_NEAR(std::hypot(work[2 * (n - 5)], work[2 * (n - 5) + 1]), 0, 1e-2);
}

TEST(PitchEffect, SineAtPitchTwoPeaksAtTwiceItsFrequency) {
  const int32_t rate = 44100;
  std::vector<int16_t> s = sine(440.0, rate, 3 * rate, 0.5);
  CPitchEffect effect(4096, rate, 2, 1, 2.0, 4);
  processInBlocks(effect, s, 1, 1152);
  // Measured from one second in, which is index rate for mono, so the effect's start lies outside
  // the window.
  EXPECT_NEAR(peakFrequency(s, rate, 16384, rate), 880.0, 880.0 * 0.01);
}

// from must lie below the size, because the sum is divided by the number of samples left.
double rmsOf(const std::vector<int16_t>& s, size_t from) {
  double sum = 0;
  for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(s.size() - from));
}

TEST(PitchEffect, FirstOutputsAreZeroAndPitchOneKeepsTheTone) {
  const int32_t rate = 44100;
  std::vector<int16_t> input = sine(1000.0, rate, rate, 0.5);
  std::vector<int16_t> s = input;
  CPitchEffect effect(4096, rate, 2, 1, 1.0, 4);
  processInBlocks(effect, s, 1, 1000);
  // One step is 4096 / 4 = 1024 samples, and that many zeros come out before the first processed
  // samples.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_NEAR(peakFrequency(s, 8192, 16384, rate), 1000.0, 10.0);
  // Four Hann frames overlap to 1.5 and only half the spectrum is kept: the
  // vocoder's gain at oversampling 4 is 0.75.
  EXPECT_NEAR(rmsOf(s, 8192) / rmsOf(input, 8192), 0.75, 0.02);
}

TEST(PitchEffect, GuardsOnPitchAndOversampling) {
  // A pitch or oversampling that is too low is raised to the minimum, 0.1 and 2, whereas a bad
  // frame size throws.
  EXPECT_DOUBLE_EQ(CPitchEffect(4096, 44100, 2, 1, 0.05, 4).getPitch(), 0.1);
  EXPECT_EQ(CPitchEffect(4096, 44100, 2, 1, 1.5, 1).getOversampling(), 2);
  // 1000 and 4097 are not powers of two; 2 is one, but is refused as well, so there is also a
  // lower limit.
  for (int32_t bad : {0, 2, 1000, 4097, -4096}) {
    EXPECT_THROW(CPitchEffect(bad, 44100, 2, 1, 1.5, 4), veko::CInvalidArgError) << bad;
  }
  // A frame of 16 with 32 steps would leave less than one sample per step.
  EXPECT_THROW(CPitchEffect(16, 44100, 2, 1, 1.5, 32), veko::CInvalidArgError);
}

TEST(PitchEffect, OversamplingTwoHalvesTheStep) {
  // With 2 the first half frame comes out as zeros, then the effect speaks.
  std::vector<int16_t> s(64, 16000);
  // The oversampling of 1 is raised to 2, so the step is 16 / 2 = 8 samples.
  CPitchEffect effect(16, 8000, 2, 1, 1.0, 1);
  effect.process(reinterpret_cast<uint8_t*>(s.data()), 128);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i], 0) << i;
  bool spoke = false;
  for (int i = 8; i < 64; ++i) spoke |= s[i] != 0;
  EXPECT_TRUE(spoke);
}

TEST(PitchEffect, DataLeftAloneWithoutChannelsOrAFullFrame) {
  std::vector<int16_t> s = sine(440, 44100, 2048, 0.5, 2, 0);
  std::vector<int16_t> before = s;
  CPitchEffect none(4096, 44100, 2, 0, 2.0, 4);
  none.process(reinterpret_cast<uint8_t*>(s.data()), static_cast<int32_t>(s.size() * 2));
  EXPECT_EQ(s, before);
  CPitchEffect stereo(4096, 44100, 2, 2, 2.0, 4);
  // The sine starts at 0 and so does the effect's output, so only a value such as 1234 shows
  // whether the sample was overwritten.
  s[0] = 1234;
  stereo.process(reinterpret_cast<uint8_t*>(s.data()), 3); // less than one frame of both channels
  EXPECT_EQ(s[0], 1234);
  // A null pointer with a non-zero length must be ignored; a crash here is the failure.
  stereo.process(nullptr, 4096);
}

TEST(PitchEffect, ChannelsAreProcessedApartAndAlike) {
  const int32_t rate = 44100;
  std::vector<int16_t> mono = sine(440.0, rate, rate, 0.5);
  std::vector<int16_t> stereo = sine(440.0, rate, rate, 0.5, 2, 0);
  CPitchEffect one(4096, rate, 2, 1, 1.5, 4);
  CPitchEffect two(4096, rate, 2, 2, 1.5, 4);
  processInBlocks(one, mono, 1, 1152);
  // Both effects get 1152 frames per block, so the left channel has to match the mono run exactly,
  // not just closely.
  processInBlocks(two, stereo, 2, 1152);
  for (size_t f = 0; f < mono.size(); ++f) {
    ASSERT_EQ(stereo[2 * f], mono[f]) << f;
    ASSERT_EQ(stereo[2 * f + 1], 0) << f;
  }
}

TEST(PitchEffect, LoudOutputSaturates) {
  // A full-scale square wave overshoots when its partials are moved.
  const int32_t rate = 8000;
  std::vector<int16_t> s(static_cast<size_t>(rate));
  // 20 samples high and 20 low make a 200 Hz square wave at 8000 Hz.
  for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 20) % 2 ? -32768 : 32767;
  CPitchEffect effect(1024, rate, 2, 1, 1.3, 4);
  processInBlocks(effect, s, 1, 500);
  int saturated = 0;
  for (size_t i = 2048; i < s.size(); ++i) {
    saturated += s[i] == 32767 || s[i] == -32768;
    // A value that wrapped would jump by about 65536 between neighbours, well over the limit of
    // 40000. The first index is skipped so that no sample before 2048 takes part.
    if (i > 2048) {
      ASSERT_LT(std::abs(int(s[i]) - int(s[i - 1])), 40000) << "wrapped at " << i;
    }
  }
  // Confirms that the signal reached the limits, without which the wrap check would prove nothing.
  EXPECT_GT(saturated, 0);
}

struct ReadCase {
  std::vector<uint8_t> bytes;
  float value;
};

class SampleRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SampleRead, AsFloat) {
  const ReadCase& c = GetParam();
  EXPECT_FLOAT_EQ(readSampleAsFloat(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.value);
}

// 16-bit values are divided by 32768 and 32-bit ones by 2^31, but 8-bit ones by 256, so 0x80 is
// -128 / 256 = -0.5. A size of 3 reads as 0.
INSTANTIATE_TEST_SUITE_P(Sizes, SampleRead,
                         testing::Values(ReadCase{{0x80}, -0.5f}, ReadCase{{0x40}, 0.25f},
                                         ReadCase{{0x00, 0x80}, -1.0f}, ReadCase{{0x00, 0x40}, 0.5f},
                                         ReadCase{{0x00, 0x00, 0x00, 0xC0}, -0.5f}, ReadCase{{1, 2, 3}, 0.0f}));

TEST(SampleWrite, TruncatesAndSaturates) {
  int16_t s16;
  writeFloatSample(reinterpret_cast<uint8_t*>(&s16), 2, 0.5f, 1.0f);
  EXPECT_EQ(s16, 16384);
  // -0.00004 * 32768 = -1.31 becomes -1; rounding down would give -2.
  writeFloatSample(reinterpret_cast<uint8_t*>(&s16), 2, -0.00004f, 1.0f);
  EXPECT_EQ(s16, -1);
  writeFloatSample(reinterpret_cast<uint8_t*>(&s16), 2, 1.5f, 1.0f);
  EXPECT_EQ(s16, 32767);
  // The last argument is a gain applied before the limit: -0.75 * 2 = -1.5 saturates.
  writeFloatSample(reinterpret_cast<uint8_t*>(&s16), 2, -0.75f, 2.0f);
  EXPECT_EQ(s16, -32768);
  int8_t s8;
  writeFloatSample(reinterpret_cast<uint8_t*>(&s8), 1, -0.5f, 1.0f);
  EXPECT_EQ(s8, -128);
  // 0.6 * 256 = 153.6 is beyond the 8-bit maximum, in line with the scale used for reading.
  writeFloatSample(reinterpret_cast<uint8_t*>(&s8), 1, 0.6f, 1.0f);
  EXPECT_EQ(s8, 127);
  int32_t s32;
  // 1.0 scales to 2^31, one more than a 32-bit sample can hold.
  writeFloatSample(reinterpret_cast<uint8_t*>(&s32), 4, 1.0f, 1.0f);
  EXPECT_EQ(s32, 2147483647);
  writeFloatSample(reinterpret_cast<uint8_t*>(&s32), 4, -0.25f, 1.0f);
  EXPECT_EQ(s32, -536870912);
  uint8_t three[3] = {7, 7, 7};
  // A size that is not supported leaves the target as it was.
  writeFloatSample(three, 3, 0.5f, 1.0f);
  EXPECT_EQ(three[0], 7);
}

} // namespace
} // namespace aud_effects::test

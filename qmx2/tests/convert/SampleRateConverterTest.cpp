/*
 * Exercises the whole conversion of raw PCM: reading source samples as 16-bit, mixing channels,
 * resampling, and writing 16-bit, 8-bit or planar output. Input goes to convertChunk, which keeps
 * filter history between calls, so part of the output appears only later. That remainder comes
 * from drain, or from a call without data, which pushes in a second of silence. Timestamps count
 * the frames already produced, starting from zero or from the time given to restartAt. Helpers
 * turn chunks into sample vectors and exceptions into text, so that the tests compare plain
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <random>
#include <vector>

#include "qmx2/convert/CSampleRateConverter.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"

namespace qmx2::test {
namespace {

using qmx2::samplerateconverter::CSampleRateConverter;
using veko::P;

// Copies the bytes into 16-bit samples instead of reading them through a cast pointer. It suits
// 16-bit targets only; the division drops an odd last byte.
std::vector<int16_t> samplesOf(audio::CAudioChunk& chunk) {
  std::vector<int16_t> out(static_cast<size_t>(chunk.getSize() / 2));
  std::memcpy(out.data(), chunk.getData(), out.size() * 2);
  return out;
}

// Gives the message of a veko::CError thrown by body, or a fixed text when nothing is thrown.
// Another exception type passes through and fails the test.
std::string messageOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const veko::CError& e) {
    return e.getMessage().toStdString();
  }
  return "no error";
}

const uint8_t* bytes(const std::vector<int16_t>& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int32_t length(const std::vector<int16_t>& s) { return static_cast<int32_t>(s.size() * 2); }

// The phase comes from the frame number, not from a running sum, so no rounding error builds up.
// All channels carry the same value, and amplitude is in 16-bit sample units.
std::vector<int16_t> sine(int32_t rate, int32_t channels, int32_t frames, double hz, double amplitude) {
  std::vector<int16_t> out;
  for (int32_t n = 0; n < frames; ++n) {
    auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * n / rate)));
    for (int32_t c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

TEST(SampleRateConverterNormalise, EachSourceSize) {
  // 8-bit input is unsigned around 0x80: 0xFF becomes (255 - 128) * 256 = 32512.
  EXPECT_EQ(CSampleRateConverter::normaliseTo16Bit(std::vector<uint8_t>{0x80, 0x00, 0xFF}.data(), 3, 1),
            (std::vector<int16_t>{0, -32768, 32512}));
  // Little-endian samples keep their two upper bytes: 12 34 56 gives 0x5634, and FF FF 80 gives
  // 0x80FF, which is -32768 + 255 as a signed value.
  const uint8_t s24[] = {0x12, 0x34, 0x56, 0xFF, 0xFF, 0x80};
  EXPECT_EQ(CSampleRateConverter::normaliseTo16Bit(s24, 6, 3), (std::vector<int16_t>{0x5634, -32768 + 0xFF}));
  const uint8_t s32[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00, 0x80, 0x01};
  // The trailing partial sample is dropped.
  EXPECT_EQ(CSampleRateConverter::normaliseTo16Bit(s32, 9, 4), (std::vector<int16_t>{0x7856, -32768}));
  const int16_t s16[] = {-3, 12345};
  EXPECT_EQ(CSampleRateConverter::normaliseTo16Bit(reinterpret_cast<const uint8_t*>(s16), 4, 2),
            (std::vector<int16_t>{-3, 12345}));
}

TEST(SampleRateConverterNormalise, EightBitOutputMapping) {
  // The four values agree with (x + 32768) * 255 / 65536 rounded down: 0 gives 127.5 and so 127,
  // and 32767 gives 254. Silence is thus 127 on output although it is 0x80 on input.
  EXPECT_EQ(CSampleRateConverter::to8Bit(0), 127);
  EXPECT_EQ(CSampleRateConverter::to8Bit(-32768), 0);
  EXPECT_EQ(CSampleRateConverter::to8Bit(32767), 254);
  EXPECT_EQ(CSampleRateConverter::to8Bit(256), 128);
}

TEST(SampleRateConverterErrors, TextsWithTheirNumbers) {
  struct Case {
    int32_t sc, sb, tc;
    const char* text;
  };
  for (Case c : {Case{0, 2, 2, "CSampleRateConverter: source channel count should not be zero"},
                 Case{2, 0, 2, "CSampleRateConverter: source sample size should not be zero"},
                 Case{2, 5, 2, "CSampleRateConverter: could not convert samples to short SrcBytesPerSample 5"},
                 Case{5, 2, 1, "CSampleRateConverter: no suitable ChannelConversion found for 5 -> 1"},
                 Case{2, 2, 4, "CSampleRateConverter: no suitable ChannelConversion found for 2 -> 4"},
                 Case{2, 2, 0, "CSampleRateConverter: no suitable ChannelConversion found for 2 -> 0"}}) {
    // The constructor runs outside messageOf, so it has to accept these settings; the error is due
    // only when a chunk is converted.
    CSampleRateConverter converter(44100, c.sc, c.sb, 48000, c.tc, 2, nullptr, false);
    std::vector<uint8_t> data(200, 0);
    EXPECT_EQ(messageOf([&] { converter.convertChunk(data.data(), 200, -1); }), c.text);
  }
}

TEST(SampleRateConverterErrors, ZeroRatesAndUnknownTargetSizesRefused) {
  // Zero rates and unsupported target sizes are refused by the constructor itself, before there is
  // any data.
  EXPECT_NE(messageOf([] { CSampleRateConverter(0, 2, 2, 48000, 2, 2, nullptr, false); }), "no error");
  EXPECT_NE(messageOf([] { CSampleRateConverter(44100, 2, 2, 0, 2, 2, nullptr, false); }), "no error");
  EXPECT_EQ(messageOf([] { CSampleRateConverter(44100, 2, 2, 48000, 2, 3, nullptr, false); }),
            "CSampleRateConverter: target sample size 3 not supported");
  // One byte per target sample is accepted for interleaved output, as EightBitAndPlanarTargets
  // shows, but not together with the planar flag.
  EXPECT_NE(messageOf([] { CSampleRateConverter(44100, 2, 2, 48000, 2, 1, nullptr, true); }), "no error");
}

// Converts the stream in cuts and once more as a whole (plus the flush).
struct StreamResult {
  // samples joins the output of all calls, while stamps and frames have one entry per convertChunk
  // call, the flush included.
  std::vector<int16_t> samples;
  std::vector<double> stamps;
  std::vector<int32_t> frames;
};

// Cuts are counted in frames, the position in samples, and the converter is given bytes, hence the
// factors channels and 2. One converter serves all the cuts, because its carried-over state is
// what the comparison with a single call tests.
StreamResult convertInCuts(int32_t from, int32_t to, const std::vector<int16_t>& in, int32_t channels,
                             std::vector<int32_t> cuts) {
  CSampleRateConverter converter(from, channels, 2, to, channels, 2, nullptr, false);
  StreamResult result;
  size_t at = 0;
  auto take = [&](P<audio::CAudioChunk> chunk) {
    auto s = samplesOf(*chunk);
    result.samples.insert(result.samples.end(), s.begin(), s.end());
    result.stamps.push_back(chunk->getTimestamp());
    result.frames.push_back(chunk->getSize() / 2 / channels);
  };
  for (int32_t cut : cuts) {
    // The last cut is shortened to what is left, so the cuts may add up to more than the input.
    size_t n = std::min(in.size() - at, static_cast<size_t>(cut) * channels);
    // Ends the loop once the input is used up; one more call here would add an extra entry to
    // stamps and frames.
    if (n == 0) break;
    take(converter.convertChunk(bytes(in) + at * 2, static_cast<int32_t>(n * 2), -1));
    at += n;
  }
  take(converter.convertChunk(nullptr, 0, -1));
  return result;
}

class SampleRateStream : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {};

TEST_P(SampleRateStream, RandomCutsLoseNoFrames) {
  auto [from, to] = GetParam();
  const int32_t channels = 2;
  const int32_t total = from * 3 / 2; // 1.5 s
  std::vector<int16_t> in = sine(from, channels, total, 440, 12000);
  // The fixed seed repeats the same cuts on each run with the same standard library. They range
  // from a single frame to 9000, about 0.2 s at 44100 Hz.
  std::mt19937 random(7);
  std::vector<int32_t> cuts;
  for (int32_t sum = 0; sum < total;) {
    int32_t p = std::uniform_int_distribution<int32_t>(1, 9000)(random);
    cuts.push_back(p);
    sum += p;
  }
  StreamResult cut = convertInCuts(from, to, in, channels, cuts);
  StreamResult whole = convertInCuts(from, to, in, channels, {total});

  // With the flush's second of silence, all input plus that second comes out
  // within the filter's delay.
  const double expected = (total + from) * static_cast<double>(to) / from;
  const double got = static_cast<double>(cut.samples.size()) / channels;
  // For 44100 to 48000, expected is (66150 + 44100) * 48000 / 44100 = 120000 frames.
  EXPECT_NEAR(got, expected, 64.0);
  // Cutting changes nothing: the same samples as one call.
  ASSERT_EQ(cut.samples.size(), whole.samples.size());
  EXPECT_TRUE(cut.samples == whole.samples);
  // Stamps follow the frames already produced.
  int64_t framesBefore = 0;
  for (size_t i = 0; i < cut.stamps.size(); ++i) {
    // A stamp is the time of the chunk's first frame, so the chunk's own frames are added only
    // after the check.
    EXPECT_DOUBLE_EQ(cut.stamps[i], static_cast<double>(framesBefore) / to);
    framesBefore += cut.frames[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, SampleRateStream,
                         ::testing::Values(std::pair{44100, 48000}, std::pair{48000, 44100}, std::pair{44100, 44100},
                                           std::pair{22050, 48000}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "to" + std::to_string(info.param.second);
                         });

TEST(SampleRateConverter, DrainGivesExactlyTheHeldBackFramesAndTheStreamGoesOn) {
  // Lengths run from a full second down to 17 frames, where 17 * 48000 / 8000 = 102 frames are
  // due.
  const struct {
    int32_t from, to, frames;
  } cases[] = {{44100, 48000, 44100}, {44100, 48000, 1237}, {48000, 44100, 48000}, {22050, 44100, 5000},
               {44100, 44100, 3000}, {8000, 48000, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + ", " + std::to_string(c.frames));
    CSampleRateConverter converter(c.from, 2, 2, c.to, 2, 2, nullptr, false);
    std::vector<int16_t> in = sine(c.from, 2, c.frames, 440, 12000);
    P<audio::CAudioChunk> body = converter.convertChunk(bytes(in), length(in), -1);
    // Unlike the flush, drain adds no second of silence: body and tail together must match the
    // length of the input.
    P<audio::CAudioChunk> tail = converter.drain();
    ASSERT_TRUE(tail);
    const int64_t frames = (body->getSize() + tail->getSize()) / 4;
    // For 1237 frames from 44100 to 48000 this is 1346.4, rounded to 1346; a difference of one
    // frame either way is accepted.
    const auto expected = static_cast<int64_t>(std::llround(static_cast<double>(c.frames) * c.to / c.from));
    EXPECT_LE(std::llabs(frames - expected), 1) << frames << " for " << expected;
    EXPECT_DOUBLE_EQ(static_cast<double>(body->getSize() / 4) / c.to, tail->getTimestamp());
    // Nothing is held after a drain; a stream that goes on starts afresh.
    EXPECT_FALSE(converter.drain());
    P<audio::CAudioChunk> next = converter.convertChunk(bytes(in), length(in), -1);
    // Draining empties the filter but does not reset the clock: the next stamp counts the frames
    // of body and tail.
    EXPECT_DOUBLE_EQ(static_cast<double>(frames) / c.to, next->getTimestamp());
  }
}

TEST(SampleRateConverter, EqualRatesStillResampleWithTheirDelay) {
  CSampleRateConverter converter(44100, 1, 2, 44100, 1, 2, nullptr, false);
  std::vector<int16_t> in = sine(44100, 1, 1000, 440, 8000);
  P<audio::CAudioChunk> first = converter.convertChunk(bytes(in), length(in), -1);
  // Equal rates are no pass-through. The filter holds some of the 1000 frames back, and they come
  // out with the second call, so the two calls together give nearly 2000.
  EXPECT_LT(first->getSize() / 2, 1000);
  P<audio::CAudioChunk> second = converter.convertChunk(bytes(in), length(in), -1);
  EXPECT_NEAR((first->getSize() + second->getSize()) / 2, 2000, 32);
}

TEST(SampleRateConverter, LargeInputComesOutInOneCall) {
  // 3 s at 48 kHz is more than one output block: all of it comes out now.
  CSampleRateConverter converter(44100, 1, 2, 48000, 1, 2, nullptr, false);
  std::vector<int16_t> in = sine(44100, 1, 3 * 44100, 300, 5000);
  P<audio::CAudioChunk> chunk = converter.convertChunk(bytes(in), length(in), -1);
  // Shows that the result is longer than one output block; without this the length check below
  // would say nothing about several blocks.
  EXPECT_GT(chunk->getSize() / 2, CSampleRateConverter::OutputBlockFrames);
  EXPECT_NEAR(chunk->getSize() / 2, 3 * 48000, 64);
}

TEST(SampleRateConverter, RestartStampsExactlyAndDropsOldInput) {
  CSampleRateConverter converter(44100, 2, 2, 48000, 2, 2, nullptr, false);
  std::vector<int16_t> loud = sine(44100, 2, 4410, 1000, 30000);
  // The output is ignored; the call is there to leave loud samples in the filter history, which
  // restartAt has to clear.
  converter.convertChunk(bytes(loud), length(loud), -1);
  converter.restartAt(12.5);
  std::vector<int16_t> quiet(2 * 4410, 0);
  P<audio::CAudioChunk> first = converter.convertChunk(bytes(quiet), length(quiet), -1);
  // Compared exactly, since the first stamp is the given time itself with no frame count added.
  EXPECT_EQ(first->getTimestamp(), 12.5);
  for (int16_t s : samplesOf(*first)) ASSERT_EQ(s, 0) << "audio from before the restart";
  P<audio::CAudioChunk> second = converter.convertChunk(bytes(quiet), length(quiet), -1);
  EXPECT_DOUBLE_EQ(second->getTimestamp(), 12.5 + (first->getSize() / 4) / 48000.0);
}

TEST(SampleRateConverter, SineKeepsItsFrequencyAndLevel) {
  const int32_t from = 44100, to = 48000;
  const double hz = 1000, amplitude = 16000;
  CSampleRateConverter converter(from, 1, 2, to, 1, 2, nullptr, false);
  std::vector<int16_t> in = sine(from, 1, from, hz, amplitude);
  std::vector<int16_t> out = samplesOf(*converter.convertChunk(bytes(in), length(in), -1));
  ASSERT_GT(out.size(), 40000u);
  // Least-squares fit of a 1 kHz sine over 800 whole periods once the filter has settled.
  const size_t start = 1000, count = 48 * 800;
  // At 48000 Hz a 1 kHz period is 48 samples, so count is 38400 and the last index read is 39399,
  // inside the 40000 asserted above. Over whole periods the sine and cosine parts do not influence
  // each other, which makes these two plain sums the least-squares fit.
  double c = 0, s = 0, energy = 0;
  for (size_t n = start; n < start + count; ++n) {
    double phase = 2 * M_PI * hz * static_cast<double>(n) / to;
    c += out[n] * std::cos(phase);
    s += out[n] * std::sin(phase);
    energy += double(out[n]) * out[n];
  }
  // hypot joins both parts, so a phase shift caused by the filter's delay does not change the
  // level.
  double level = 2.0 * std::hypot(c, s) / count;
  EXPECT_NEAR(level, amplitude, amplitude * 0.02);
  // What is not the 1 kHz sine is below -40 dB of it.
  double residual = energy / count - level * level / 2;
  // A sine of amplitude level has a mean square of level * level / 2, and a power ratio of 1e-4 is
  // -40 dB.
  EXPECT_LT(residual, (level * level / 2) * 1e-4);
}

TEST(SampleRateConverter, EightBitAndPlanarTargets) {
  std::vector<int16_t> silence(2 * 2000, 0);
  CSampleRateConverter eight(8000, 2, 2, 8000, 1, 1, nullptr, false);
  // Two channels are mixed to one and written as bytes, and zero samples come out as 127, the
  // value to8Bit gives for 0.
  P<audio::CAudioChunk> chunk = eight.convertChunk(bytes(silence), length(silence), -1);
  ASSERT_GT(chunk->getSize(), 0);
  for (int32_t i = 0; i < chunk->getSize(); ++i) ASSERT_EQ(chunk->getData()[i], 127);

  // Left silent, right a steady level: planar puts all left samples first.
  std::vector<int16_t> in;
  for (int32_t n = 0; n < 8000; ++n) {
    in.push_back(0);
    in.push_back(10000);
  }
  CSampleRateConverter planar(8000, 2, 2, 8000, 2, 2, nullptr, true);
  std::vector<int16_t> out = samplesOf(*planar.convertChunk(bytes(in), length(in), -1));
  // Both runs have the same length: left fills 0 to half - 1 and right starts at half.
  const size_t half = out.size() / 2;
  ASSERT_GT(half, 4000u);
  for (size_t i = 0; i < half; ++i) ASSERT_EQ(out[i], 0);
  // The middle of the right run is far from the filter's start, where the level is still rising.
  EXPECT_NEAR(out[half + half / 2], 10000, 50);
}

TEST(SampleRateConverter, NoDataFlushesOneSecondOfSilence) {
  // An 8-bit source: the flushed second is 0x80 silence, not full scale.
  CSampleRateConverter converter(8000, 1, 1, 8000, 1, 2, nullptr, false);
  std::vector<uint8_t> in(800, 0x80);
  // The output of this call is ignored; the second of silence belongs to the next one.
  converter.convertChunk(in.data(), 800, -1);
  std::vector<int16_t> out = samplesOf(*converter.convertChunk(nullptr, 0, -1));
  // One second at 8000 Hz is 8000 frames, give or take what the filter holds. Had the second been
  // filled with zero bytes, it would read as -32768 and fail the loop below.
  EXPECT_NEAR(static_cast<double>(out.size()), 8000.0, 64.0);
  for (int16_t s : out) ASSERT_EQ(s, 0);
}

TEST(SampleRateConverter, SixToTwoMixesBeforeResampling) {
  // Centre only: both outputs carry it attenuated.
  std::vector<int16_t> in;
  for (int32_t n = 0; n < 4800; ++n)
    for (int16_t v : {0, 0, 10000, 0, 0, 0}) in.push_back(v);
  CSampleRateConverter converter(48000, 6, 2, 48000, 2, 2, nullptr, false);
  std::vector<int16_t> out = samplesOf(*converter.convertChunk(bytes(in), length(in), -1));
  ASSERT_GT(out.size(), 4000u);
  // Samples 2000 and 2001 are left and right of frame 1000, past the filter's start, and 10000 /
  // sqrt(2) is 7071.
  EXPECT_NEAR(out[2000], 7071, 20);
  EXPECT_NEAR(out[2001], 7071, 20);
}

} // namespace
} // namespace qmx2::test

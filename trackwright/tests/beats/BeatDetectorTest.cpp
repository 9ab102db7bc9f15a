/*
 * Holds the beat detector against aubio itself and against material whose clicks are known.
 * Generated PCM goes through the detector, and in the first test through aubio's own tempo object
 * as well, with beats, tempo and confidence compared after each hop. The other tests check onset
 * times against the click times, how the very start of a signal is treated, and what a detector
 * answers when its pipeline could not be built.
 */
#include <gtest/gtest.h>

#include <aubio/aubio.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "trackwright/beats/CAubioBeatDetector.h"
#include "veko/base/CObject.h"

namespace {

constexpr int32_t Rate = 44100;
constexpr int32_t Hop = 512;

// Describes one test signal. Equal gap bounds, such as 0.0 and 0.0, mean no gap, because no time
// is both at or after the first and before the second.
struct Material {
  double bpm;
  double seconds;
  double gapFrom, gapTo;  // no clicks in between
  double noiseDb;         // a noise floor under the clicks; below -200 none
};

// Stereo 16-bit clicks with both channels alike, so the mono mix is exact.
std::vector<int16_t> material(const Material& m) {
  std::vector<int16_t> out(static_cast<size_t>(m.seconds * Rate) * 2, 0);
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  // The level is a peak: -40 dB gives an amplitude of about 328, while -300 gives exact zeros.
  const double noise = m.noiseDb > -200.0 ? 32767.0 * std::pow(10.0, m.noiseDb / 20.0) : 0.0;
  for (size_t i = 0; i < out.size() / 2; ++i) {
    // Relies on unsigned wrap-around. The upper 24 bits divided by 2^23, less 1, give values from
    // -1 up to just under 1.
    seed = seed * 1664525u + 1013904223u;
    auto v = static_cast<int16_t>(noise * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0));
    out[2 * i] = out[2 * i + 1] = v;
  }
  // Stopping 0.05 s before the end leaves room for a whole burst of 0.02 s; without that the
  // writes below could run past the buffer.
  for (double t = 0.25; t < m.seconds - 0.05; t += 60.0 / m.bpm) {
    if (t >= m.gapFrom && t < m.gapTo) continue;
    auto first = static_cast<size_t>(t * Rate);
    for (size_t i = 0; i < static_cast<size_t>(0.02 * Rate); ++i) {
      // The burst replaces the noise instead of adding to it, so the sum can't overflow 16 bits.
      // It fades by a factor of e every 4 ms, to under 1 % at its end.
      double v = 0.8 * std::exp(-static_cast<double>(i) / (0.004 * Rate)) * std::sin(2 * M_PI * 2000.0 * i / Rate);
      out[2 * (first + i)] = out[2 * (first + i) + 1] = static_cast<int16_t>(v * 32767);
    }
  }
  return out;
}

} // namespace

// The detector puts aubio's tempo pipeline together from its parts; hop by
// hop it must give what aubio's own tempo object gives.
TEST(BeatDetectorTest, GivesTheBeatsAndTempoOfAubiosTempoObjectHopByHop) {
  struct Case { Material material; double silence, threshold; };
  // In turn: steady clicks, a silent gap, a gap whose noise at -55 lies under the silence gate of
  // -50, and clicks over louder noise with a lower threshold.
  for (const Case& c : {Case{{120.0, 30.0, 0.0, 0.0, -300.0}, -90.0, 0.3},
                        Case{{97.0, 40.0, 12.0, 18.0, -300.0}, -90.0, 0.3},
                        Case{{140.0, 30.0, 10.0, 14.0, -55.0}, -50.0, 0.3},
                        Case{{128.0, 30.0, 0.0, 0.0, -40.0}, -90.0, 0.1}}) {
    SCOPED_TRACE(c.material.bpm);
    std::vector<int16_t> pcm = material(c.material);
    // Method 9 is "specflux", and window, hop and rate match the tempo object below; the two can
    // only agree with equal settings.
    auto detector = veko::makeP<aubiolib::CAubioBeatDetector>(2, Rate, 2, 9, 1024, Hop);
    detector->setSilence(c.silence);
    detector->setThreshold(c.threshold);
    // Compared as floats, because 0.3 kept in single precision and widened again is not the double
    // 0.3.
    EXPECT_FLOAT_EQ(static_cast<float>(c.threshold), static_cast<float>(detector->getThreshold()));

    aubio_tempo_t* tempo = new_aubio_tempo("specflux", 1024, Hop, Rate);
    ASSERT_TRUE(tempo);
    aubio_tempo_set_silence(tempo, static_cast<smpl_t>(c.silence));
    aubio_tempo_set_threshold(tempo, static_cast<smpl_t>(c.threshold));
    fvec_t* in = new_fvec(Hop);
    fvec_t* out = new_fvec(2);

    // Whole hops only; a shorter rest at the end is left out for both sides.
    const size_t hops = pcm.size() / 2 / Hop;
    int32_t beats = 0;
    for (size_t h = 0; h < hops; ++h) {
      const int16_t* block = pcm.data() + h * Hop * 2;
      // The left channel alone stands for the mono mix, as both channels are alike.
      for (int32_t i = 0; i < Hop; ++i) in->data[i] = block[2 * i] / 32768.0f;
      aubio_tempo_do(tempo, in, out);
      ASSERT_TRUE(detector->process(reinterpret_cast<const uint8_t*>(block), Hop));

      // A gate of -90 counts as no gate here. With any other gate, a beat that falls in a block
      // below it is not expected from the detector.
      const bool silentBlock = c.silence != -90.0 && aubio_silence_detection(in, static_cast<smpl_t>(c.silence)) == 1;
      const bool aubioBeat = out->data[0] != 0.0f && !silentBlock;
      // Each call brings exactly one hop, so the count of new beats can only be 0 or 1.
      ASSERT_EQ(aubioBeat ? 1 : 0, detector->getNewBeatCount()) << "hop " << h;
      if (aubioBeat) {
        ++beats;
        ASSERT_EQ(beats, detector->getBeatCount());
        // Exact equality is meant: both sides run the same arithmetic, so even a tiny difference
        // points to a different pipeline.
        EXPECT_EQ(static_cast<double>(aubio_tempo_get_last_s(tempo)), detector->getBeat(beats - 1)) << "hop " << h;
      }
      EXPECT_EQ(static_cast<double>(aubio_tempo_get_bpm(tempo)), detector->getBpm()) << "hop " << h;
      EXPECT_EQ(static_cast<double>(aubio_tempo_get_confidence(tempo)), detector->getConfidence()) << "hop " << h;
    }
    // Enough beats for the comparison to mean something, and the tempo found.
    EXPECT_GE(beats, 10);
    EXPECT_NEAR(c.material.bpm, detector->getMedianBpm(), 2.0);

    del_fvec(in);
    del_fvec(out);
    del_aubio_tempo(tempo);
  }
}

// Matches each onset to its nearest click, within 30 ms, and allows a click at most one onset.
// Onset times must also rise strictly.
TEST(BeatDetectorTest, OnsetsFollowTheClicksOncePerClick) {
  const Material m{120.0, 20.0, 8.0, 12.0, -300.0};
  std::vector<int16_t> pcm = material(m);
  auto detector = veko::makeP<aubiolib::CAubioBeatDetector>(2, Rate, 2, 9, 1024, Hop);
  detector->setThreshold(0.3);
  // Odd block sizes: hops straddle the calls.
  size_t frames = pcm.size() / 2;
  // A block of 777 frames holds one hop of 512 and leaves 265, which the detector has to keep for
  // the next call.
  for (size_t at = 0; at < frames; at += 777) {
    auto count = static_cast<int32_t>(std::min<size_t>(777, frames - at));
    detector->process(reinterpret_cast<const uint8_t*>(pcm.data() + at * 2), count);
  }
  std::vector<double> clicks;
  // Rebuilds the click times of the material: 40 in 20 s at 120 bpm, less the 8 inside the gap,
  // leaves 32. Nine tenths in whole numbers asks for at least 28 onsets.
  for (double t = 0.25; t < m.seconds - 0.05; t += 0.5) {
    if (t < m.gapFrom || t >= m.gapTo) clicks.push_back(t);
  }
  // Each click is a short burst in digital silence: it still counts.
  ASSERT_GE(detector->getOnsetCount(), static_cast<int32_t>(clicks.size() * 9 / 10));
  std::vector<int32_t> hits(clicks.size(), 0);
  for (int32_t i = 0; i < detector->getOnsetCount(); ++i) {
    double onset = detector->getOnset(i);
    size_t nearest = 0;
    for (size_t k = 1; k < clicks.size(); ++k) {
      if (std::fabs(clicks[k] - onset) < std::fabs(clicks[nearest] - onset)) nearest = k;
    }
    EXPECT_LT(std::fabs(clicks[nearest] - onset), 0.03) << onset;
    ++hits[nearest];
    if (i > 0) {
      EXPECT_GT(onset, detector->getOnset(i - 1));
    }
  }
  for (int32_t h : hits) EXPECT_LE(h, 1);
  // The index one past the end and a negative one both give -1.0, which can't be a real time.
  EXPECT_EQ(-1.0, detector->getOnset(detector->getOnsetCount()));
  EXPECT_EQ(-1.0, detector->getOnset(-1));
}

// Noise from the first sample on counts as an onset at exactly 0.0. With digital silence before
// the click at 0.25 s, the first onset comes later.
TEST(BeatDetectorTest, ASoundingStartIsAnOnsetAndAQuietOneIsNot) {
  struct Case { double noiseDb; bool onsetAtZero; };
  for (const Case& c : {Case{-40.0, true}, Case{-300.0, false}}) {
    std::vector<int16_t> pcm = material({120.0, 3.0, 0.0, 0.0, c.noiseDb});
    auto detector = veko::makeP<aubiolib::CAubioBeatDetector>(2, Rate, 2, 9, 1024, Hop);
    detector->process(reinterpret_cast<const uint8_t*>(pcm.data()), static_cast<int32_t>(pcm.size() / 2));
    ASSERT_GT(detector->getOnsetCount(), 0);
    EXPECT_EQ(c.onsetAtZero, detector->getOnset(0) == 0.0) << c.noiseDb;
  }
}

TEST(BeatDetectorTest, WithoutAPipelineNothingIsAnalysed) {
  // A hop larger than the window: aubio refuses the phase vocoder.
  auto detector = veko::makeP<aubiolib::CAubioBeatDetector>(2, Rate, 2, 9, 256, 512);
  // 4096 samples are 2048 stereo frames, more than enough for a hop, so the refusal is not for
  // want of input.
  std::vector<int16_t> pcm(4096, 1000);
  EXPECT_FALSE(detector->process(reinterpret_cast<const uint8_t*>(pcm.data()), 2048));
  EXPECT_EQ(0.0, detector->getBpm());
  EXPECT_EQ(0.0, detector->getConfidence());
  // The getters still answer without a pipeline: the threshold reads 0.3, the others zero.
  EXPECT_EQ(0.3, detector->getThreshold());
  EXPECT_EQ(0, detector->getOnsetCount());
  auto noChannels = veko::makeP<aubiolib::CAubioBeatDetector>(0, Rate, 2, 9, 1024, 512);
  EXPECT_FALSE(noChannels->process(reinterpret_cast<const uint8_t*>(pcm.data()), 2048));
}

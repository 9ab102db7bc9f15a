/*
 * Runs the compressor over a table of signals, rates, widths and levels and requires FFmpeg to
 * decode each file to exactly the input bytes. For a row of the table the test makes the PCM,
 * encodes it, decodes it and compares the length before the contents. The codec is lossless, so
 * there is no tolerance.
 */
#include "ApeTestSupport.h"

namespace qmx2::ape::test {
namespace {

using qmx2plugins::test::TempFolder;

// One row of the table: bytes is the width of one sample, frames counts the samples of one
// channel, and level goes to the compressor as it is.
struct SCase {
  Signal signal;
  int32_t rate;
  int channels;
  int bytes;
  int64_t frames;
  int level;
};

std::string describe(const SCase& c) {
  // Indexed by the value of Signal, so the order must follow the enumerators.
  static const char* names[] = {"sine", "silence", "noise", "clicks", "music"};
  return std::string(names[static_cast<int>(c.signal)]) + " " + std::to_string(c.rate) + " Hz " +
         std::to_string(c.channels) + " ch " + std::to_string(8 * c.bytes) + " bit level " + std::to_string(c.level);
}

class ApeEncoderRoundTrip : public ::testing::TestWithParam<SCase> {};

TEST_P(ApeEncoderRoundTrip, FFmpegDecodesExactlyTheInput) {
  const SCase& c = GetParam();
  TempFolder folder;
  std::string path = folder.file("t.ape");
  // The fixed seed makes a failing noise or music case fail the same way again.
  Bytes pcm = makePcm(c.signal, c.frames, c.rate, c.channels, c.bytes, 7);
  ASSERT_EQ(0, encodeApe(path, pcm, c.rate, c.channels, c.bytes, c.level)) << describe(c);
  int rate = 0, channels = 0;
  Bytes decoded = decodeWithFFmpeg(path, &rate, &channels);
  EXPECT_EQ(c.rate, rate);
  EXPECT_EQ(c.channels, channels);
  // Must stop the test on a difference, because the loop below indexes decoded by the length of
  // pcm and would run past a shorter result.
  ASSERT_EQ(pcm.size(), decoded.size()) << describe(c);
  size_t first = 0;
  while (first < pcm.size() && pcm[first] == decoded[first]) ++first;
  // The loop stops at the length when all bytes agree. Otherwise the offset helps to place the
  // fault: in 16-bit stereo, byte 1179648 is the start of the second file frame.
  EXPECT_EQ(pcm.size(), first) << describe(c) << ": first difference at byte " << first;
}

// Three file frames (294912 blocks each) where the length matters.
constexpr int64_t Long = 294912 * 2 + 1000;

// The rows with Long cross two file frame borders, and the others stay inside one frame. The
// 16-bit music rows of 60000 frames differ only in level, which isolates its effect. At level
// 5000, 24-bit data is run with all five signals in both stereo and mono.
INSTANTIATE_TEST_SUITE_P(Signals, ApeEncoderRoundTrip,
                         ::testing::Values(SCase{Signal::Sine, 44100, 2, 2, Long, 2000},
                                           SCase{Signal::Sine, 48000, 1, 2, 50000, 2000},
                                           SCase{Signal::Silence, 44100, 2, 2, 30000, 2000},
                                           SCase{Signal::Noise, 44100, 2, 2, 30000, 2000},
                                           SCase{Signal::Clicks, 48000, 2, 2, 30000, 2000},
                                           SCase{Signal::Music, 44100, 2, 3, Long, 2000},
                                           SCase{Signal::Noise, 48000, 1, 3, 30000, 2000},
                                           SCase{Signal::Sine, 44100, 2, 1, 30000, 2000},
                                           SCase{Signal::Noise, 44100, 1, 1, 30000, 2000},
                                           SCase{Signal::Music, 44100, 2, 2, 60000, 1000},
                                           SCase{Signal::Music, 44100, 2, 2, 60000, 3000},
                                           SCase{Signal::Music, 44100, 2, 2, 60000, 4000},
                                           SCase{Signal::Music, 44100, 2, 2, 60000, 5000},
                                           SCase{Signal::Noise, 48000, 2, 3, 30000, 2000},
                                           SCase{Signal::Noise, 48000, 2, 3, 30000, 1000},
                                           SCase{Signal::Noise, 48000, 2, 3, 30000, 3000},
                                           SCase{Signal::Noise, 48000, 2, 2, 30000, 5000},
                                           SCase{Signal::Sine, 48000, 1, 2, 30000, 5000},
                                           // 24-bit at 5000: the decoder's stereo predictor sums in 64 bits there.
                                           SCase{Signal::Sine, 44100, 2, 3, 30000, 5000},
                                           SCase{Signal::Silence, 44100, 2, 3, 30000, 5000},
                                           SCase{Signal::Noise, 48000, 2, 3, 30000, 5000},
                                           SCase{Signal::Clicks, 48000, 2, 3, 30000, 5000},
                                           SCase{Signal::Music, 44100, 2, 3, 60000, 5000},
                                           SCase{Signal::Sine, 48000, 1, 3, 30000, 5000},
                                           SCase{Signal::Silence, 48000, 1, 3, 30000, 5000},
                                           SCase{Signal::Noise, 44100, 1, 3, 30000, 5000},
                                           SCase{Signal::Clicks, 44100, 1, 3, 30000, 5000},
                                           SCase{Signal::Music, 44100, 1, 3, 60000, 5000}));

} // namespace
} // namespace qmx2::ape::test

/*
 * Checks how CAudioTracklist mixes 16-bit stereo samples and how it steps, seeks, disables and
 * ends. The first tests call the static sample mixer directly. The others build a list, add
 * recording tracks, call advance to make a block and read that block with getNextAudioChunk.
 * Tracks mostly play one constant level, so an expected block follows by hand from the mix rule.
 * The list keeps its own position, moved by advance and by skip commands, and the block timestamps
 * are checked against it.
 */
#include <gtest/gtest.h>

#include "qmx2/tracks/CAudioTracklist.h"
#include "qmx2/tracks/CEnableTrackCommand.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "tracks/TrackTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::audio::CAudioTracklist;

struct MixCase {
  int16_t a, b, result;
};

class AudioTracklistMix : public testing::TestWithParam<MixCase> {};

TEST_P(AudioTracklistMix, SamplesStayInRange) {
  const MixCase& c = GetParam();
  int16_t destination = c.b;
  // The destination is both an input and the output, so it must hold the second operand before the
  // call. The last argument counts samples, not bytes or frames.
  CAudioTracklist::mixSamples(&destination, &c.a, 1);
  EXPECT_EQ(destination, c.result);
  // The rule is symmetric.
  int16_t other = c.a;
  CAudioTracklist::mixSamples(&other, &c.b, 1);
  EXPECT_EQ(other, c.result);
}

// Two positive samples give a + b - a * b / 32767: 20000 and 20000 make 40000 - 12207 = 27793. Two
// negative ones use 32768, so each extreme mixed with itself stays where it is. Samples of
// opposite sign, or with a zero, are simply added, which cannot leave the 16-bit range.
INSTANTIATE_TEST_SUITE_P(Table, AudioTracklistMix,
                         testing::Values(MixCase{20000, 20000, 27793}, MixCase{-20000, -20000, -27793},
                                         MixCase{32767, 32767, 32767}, MixCase{-32768, -32768, -32768},
                                         MixCase{20000, -5000, 15000}, MixCase{0, 123, 123},
                                         MixCase{-32768, 32767, -1}));

TEST(AudioTracklistMixRule, AgreesWithThePlainRuleAcrossTheRange) {
  std::vector<int16_t> sources;
  // The counter is 32 bits wide because a 16-bit one could not pass 32767 to end the loop. Steps
  // of 97 give 676 values; the extremes and the values around zero are added after them.
  for (int32_t v = -32768; v <= 32767; v += 97) sources.push_back(static_cast<int16_t>(v));
  for (int16_t extreme : {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(1), int16_t(32767)}) sources.push_back(extreme);
  for (int16_t b : sources) {
    // Each round mixes the whole source table into a block filled with one value of b, so all
    // pairs of the table are covered.
    std::vector<int16_t> mix(sources.size(), b);
    CAudioTracklist::mixSamples(mix.data(), sources.data(), static_cast<int32_t>(sources.size()));
    for (size_t i = 0; i < sources.size(); ++i) {
      int32_t a = sources[i];
      int32_t expected = a + b;
      // The largest product, -32768 squared, is 2^30 and fits in 32 bits. Integer division drops
      // the fraction towards zero, and the mixer must round the same way to match exactly.
      if (a < 0 && b < 0) expected = a + b + (a * b) / 32768;
      if (a > 0 && b > 0) expected = a + b - (a * b) / 32767;
      ASSERT_EQ(mix[i], expected) << a << " + " << b;
    }
  }
}

struct AudioListFixture : testing::Test {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  // Blocks mixed by this list hold 2000 stereo frames, which is 4000 samples or 8000 bytes.
  P<CAudioTracklist> list = veko::makeP<CAudioTracklist>(false, pool.get(), 44100, 2, 2, 4000, 0.0, 0);

  // Returns the same track object the list was given, so a test can change its settings or read
  // its counters afterwards.
  P<CRecordingTrack> add(const char* id, double start, double duration, int16_t value, int32_t sort = 0) {
    auto track = veko::makeP<CRecordingTrack>(id, start, duration, sort, value);
    list->addTrack(track.get());
    return track;
  }
  // Copies the samples out, so the result stays valid after the chunk is released. The size is in
  // bytes, two for each sample.
  static std::vector<int16_t> samplesOf(qmx2::audio::IAudioChunk& chunk) {
    auto* s = reinterpret_cast<const int16_t*>(chunk.getData());
    return std::vector<int16_t>(s, s + chunk.getSize() / 2);
  }
};

TEST_F(AudioListFixture, NoActiveTrackGivesTenMillisecondsOfSilence) {
  add("late", 5.0, 1.0, 1000);
  // There is no chunk until the first advance has made one.
  EXPECT_FALSE(list->getNextAudioChunk());
  ASSERT_TRUE(list->advance());
  P<qmx2::audio::IAudioChunk> chunk = list->getNextAudioChunk();
  ASSERT_TRUE(chunk);
  // 10 ms at 44100 Hz are 441 frames; at 4 bytes a frame that is 1764 bytes, or 882 samples. The
  // next block therefore starts at frame 441.
  EXPECT_EQ(chunk->getSize(), 1764);
  EXPECT_EQ(samplesOf(*chunk), std::vector<int16_t>(882, 0));
  EXPECT_EQ(list->getCurrentTimeMs(), 10);
  ASSERT_TRUE(list->advance());
  EXPECT_DOUBLE_EQ(list->getNextAudioChunk()->getTimestamp(), 441.0 / 44100);
}

TEST_F(AudioListFixture, OneTrackPassesItsBlockOnUnderTheListTime) {
  auto a = add("a", 0.0, 10.0, 1234);
  ASSERT_TRUE(list->advance());
  P<qmx2::audio::IAudioChunk> chunk = list->getNextAudioChunk();
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->getSize(), 2000 * 4);
  EXPECT_EQ(samplesOf(*chunk), std::vector<int16_t>(4000, 1234));
  EXPECT_EQ(chunk->getTimestamp(), 0.0);
  ASSERT_TRUE(list->advance());
  // The track stamps its chunks with 0.0, so a second timestamp of 2000 / 44100 can only come from
  // the list's own frame count.
  EXPECT_DOUBLE_EQ(list->getNextAudioChunk()->getTimestamp(), 2000.0 / 44100);
  EXPECT_TRUE(a->opened);
}

TEST_F(AudioListFixture, TwoTracksAreMixedIntoTwoThousandFrames) {
  add("a", 0.0, 10.0, 20000);
  add("b", 0.0, 10.0, 20000);
  ASSERT_TRUE(list->advance());
  P<qmx2::audio::IAudioChunk> chunk = list->getNextAudioChunk();
  ASSERT_TRUE(chunk);
  EXPECT_EQ(samplesOf(*chunk), std::vector<int16_t>(4000, 27793));
  // The millisecond position already stands behind the block: 2000 frames are 45.35 ms, cut to 45.
  // getCurrentTime still gives the time at which this step began.
  EXPECT_EQ(list->getCurrentTimeMs(), 45);
  EXPECT_DOUBLE_EQ(list->getCurrentTime(), 0.0);
}

TEST_F(AudioListFixture, TrackThatRanOutAddsSilence) {
  add("a", 0.0, 10.0, 300);
  auto b = add("b", 0.0, 10.0, 20000);
  b->chunksLeft = 1;
  b->chunkFrames = 500; // the unifier pads its one chunk with zeros, then has nothing
  ASSERT_TRUE(list->advance());
  std::vector<int16_t> first = samplesOf(*list->getNextAudioChunk());
  ASSERT_EQ(first.size(), 4000u);
  // The 500 frames of b cover samples 0 to 999, where the mix is 20300 - 183 = 20117. From sample
  // 1000 on, b adds zeros and only the 300 of the other track remains.
  EXPECT_EQ(first[0], 20000 + 300 - (20000 * 300) / 32767);
  EXPECT_EQ(first[999], first[0]);
  EXPECT_EQ(first[1000], 300);
  ASSERT_TRUE(list->advance());
  EXPECT_EQ(samplesOf(*list->getNextAudioChunk()), std::vector<int16_t>(4000, 300));
}

// Past 2^32 frames (27 hours at 44.1 kHz) the position goes on and the
// list ends; in 32 bits it stayed at 2^32 - 1 and the list never ended.
TEST_F(AudioListFixture, APositionPastTwoToThe32FramesReachesTheEnd) {
  // Second 100000 is frame 4,410,000,000, above 2^32 = 4,294,967,296. After the skip 22050 frames
  // are left, about a dozen blocks, so the limit of 100 is reached only if the list fails to end.
  add("late", 100000.0, 1.0, 7);
  qmx2::common::CSkipToTimeCommand skip(100000.5);
  list->processCommand(&skip);
  EXPECT_EQ(list->getCurrentTimeMs(), 100000500);
  int chunks = 0;
  while (list->advance() && chunks < 100) {
    ASSERT_TRUE(list->getNextAudioChunk());
    ++chunks;
  }
  EXPECT_LT(chunks, 100);
  EXPECT_GE(list->getCurrentTime(), 100001.0);
}

TEST_F(AudioListFixture, SeekSetsThePosition) {
  auto a = add("a", 0.0, 10.0, 5);
  qmx2::common::CSkipToTimeCommand skip(1.5);
  list->processCommand(&skip);
  EXPECT_EQ(list->getCurrentTimeMs(), 1500);
  // The track is told the seek time as well, so that its data can follow the list's position.
  EXPECT_EQ(a->skipTimes, std::vector<double>{1.5});
  ASSERT_TRUE(list->advance());
  EXPECT_DOUBLE_EQ(list->getNextAudioChunk()->getTimestamp(), 66150.0 / 44100);
  // Reading again without an advance gives a chunk with the same timestamp; reading does not move
  // the list on.
  EXPECT_DOUBLE_EQ(list->getNextAudioChunk()->getTimestamp(), 1.5);
}

TEST_F(AudioListFixture, EnableCommandClosesTheListOnce) {
  auto a = add("a", 0.0, 10.0, 5);
  list->setId(lit("mix"));
  ASSERT_TRUE(list->advance());
  ASSERT_TRUE(list->advance());
  // Later checks compare with this count, so only closes caused by the commands matter.
  int closesBefore = a->closes;
  qmx2::common::CEnableTrackCommand elsewhere(lit("other"), false);
  // A command that carries another track's id must leave the list as it is.
  list->processCommand(&elsewhere);
  EXPECT_TRUE(list->isEnabled());
  qmx2::common::CEnableTrackCommand off(lit("mix"), false);
  list->processCommand(&off);
  EXPECT_FALSE(list->isEnabled());
  // Disabling closes the playing track, puts the position back to 0 and drops the current chunk.
  // Neither the repeated disable nor the enable below closes the track again.
  EXPECT_EQ(a->closes, closesBefore + 1);
  EXPECT_EQ(list->getCurrentTimeMs(), 0);
  EXPECT_FALSE(list->getNextAudioChunk());
  qmx2::common::CEnableTrackCommand again(lit(""), false);
  list->processCommand(&again);
  EXPECT_EQ(a->closes, closesBefore + 1);
  qmx2::common::CEnableTrackCommand on(lit(""), true);
  list->processCommand(&on);
  EXPECT_TRUE(list->isEnabled());
  EXPECT_EQ(a->closes, closesBefore + 1);
}

TEST_F(AudioListFixture, OnlyAudioTracksAreAdded) {
  auto plain = veko::makeP<CPlainTrack>();
  try {
    list->addTrack(plain.get());
    FAIL() << "a plain track was added";
  } catch (const veko::CError& e) {
    EXPECT_NE(std::string(e.what()).find("only IAudioTrack items should be added to a CAudioTracklist!"),
              std::string::npos);
  }
  // The refusal must come before a lane is made, so a failed add leaves the list unchanged.
  EXPECT_EQ(list->getLaneCount(), 0);
}

TEST_F(AudioListFixture, EndDropsTheChunk) {
  // 0.01 seconds are 441 frames, fewer than one block, so the second advance already finds the
  // position past the end.
  add("a", 0.0, 0.01, 5);
  ASSERT_TRUE(list->advance());
  ASSERT_TRUE(list->getNextAudioChunk());
  EXPECT_FALSE(list->advance());
  EXPECT_FALSE(list->getNextAudioChunk());
}

TEST_F(AudioListFixture, TrackDescriptionsGoThroughTheUnifier) {
  add("a", 0.0, 1.0, 5);
  EXPECT_EQ(list->getDescription(), "CAudioTracklist");
  EXPECT_NE(list->toXml().toStdString().find("recording track"), std::string::npos);
  // The list counts as opened although open was not called.
  EXPECT_TRUE(list->isOpened());
}

TEST_F(AudioListFixture, OpenRewindsTheLanes) {
  auto a = add("a", 0.0, 10.0, 5);
  ASSERT_TRUE(list->advance());
  EXPECT_TRUE(a->opened);
  // Opening the list again closes the track that was playing but does not seek.
  list->open();
  EXPECT_FALSE(a->opened);
  EXPECT_EQ(list->getCurrentTimeMs(), 45); // the position stays
}

// Silent but for one sample, so a scan for sound that stops early misses it.
class CSparseTrack : public CRecordingTrack {
public:
  // The base track plays level 0. The index counts samples, not frames, and must stay below the
  // 4000 samples of a default chunk.
  CSparseTrack(int32_t at, int16_t sample) : CRecordingTrack("sparse", 0.0, 10.0), at(at), sample(sample) {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    P<qmx2::audio::IAudioChunk> chunk = CRecordingTrack::getNextAudioChunk();
    // The base class makes a new memory block for each chunk, so writing into this one changes no
    // earlier chunk.
    if (chunk) reinterpret_cast<int16_t*>(chunk->getData())[at] = sample;
    return chunk;
  }
  int32_t at;
  int16_t sample;
};

struct SilenceCase {
  // One track is made for each level, added in this order.
  std::vector<int16_t> levels;
  int16_t result;
};

class AudioTracklistSilence : public testing::TestWithParam<SilenceCase> {};

// A track of silence beside others changes nothing in the block they make.
TEST_P(AudioTracklistSilence, SilentTracksLeaveTheMixToTheOthers) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  auto list = veko::makeP<CAudioTracklist>(false, pool.get(), 44100, 2, 2, 4000, 0.0, 0);
  std::vector<P<CRecordingTrack>> tracks;
  for (int16_t level : GetParam().levels) {
    tracks.push_back(veko::makeP<CRecordingTrack>("t", 0.0, 10.0, 0, level));
    list->addTrack(tracks.back().get());
  }
  // The second step shows that silent tracks keep the block length and the timestamps going. Even
  // when all tracks are silent the block has 2000 frames, not the 10 ms given when no track is
  // active.
  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(list->advance());
    P<qmx2::audio::IAudioChunk> chunk = list->getNextAudioChunk();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->getSize(), 2000 * 4);
    EXPECT_DOUBLE_EQ(chunk->getTimestamp(), step * 2000.0 / 44100);
    auto* s = reinterpret_cast<const int16_t*>(chunk->getData());
    EXPECT_EQ(std::vector<int16_t>(s, s + 4000), std::vector<int16_t>(4000, GetParam().result));
  }
}

// Silence stands before, after and between the sounding tracks. In the last case -20000 and 300
// differ in sign, so they add up to -19700 without a correction.
INSTANTIATE_TEST_SUITE_P(Table, AudioTracklistSilence,
                         testing::Values(SilenceCase{{0, 1234}, 1234}, SilenceCase{{1234, 0}, 1234},
                                         SilenceCase{{0, 0}, 0}, SilenceCase{{0, 20000, 20000}, 27793},
                                         SilenceCase{{0, -20000, 0, 300}, -19700}));

TEST(AudioTracklistSilenceScan, ASingleSampleWithSoundAnywhereIsMixed) {
  // The positions are the first sample, the last one and those around index 32.
  for (int32_t at : {0, 31, 32, 33, 3999}) {
    P<veko::IMemoryManager> pool = veko::createMemoryManager();
    auto list = veko::makeP<CAudioTracklist>(false, pool.get(), 44100, 2, 2, 4000, 0.0, 0);
    auto level = veko::makeP<CRecordingTrack>("level", 0.0, 10.0, 0, 300);
    auto sparse = veko::makeP<CSparseTrack>(at, 20000);
    list->addTrack(level.get());
    list->addTrack(sparse.get());
    ASSERT_TRUE(list->advance());
    P<qmx2::audio::IAudioChunk> chunk = list->getNextAudioChunk();
    ASSERT_TRUE(chunk);
    auto* s = reinterpret_cast<const int16_t*>(chunk->getData());
    std::vector<int16_t> expected(4000, 300);
    // Only this sample differs from the level track: 20300 - 183 = 20117.
    expected[static_cast<size_t>(at)] = static_cast<int16_t>(20000 + 300 - (20000 * 300) / 32767);
    EXPECT_EQ(std::vector<int16_t>(s, s + 4000), expected) << "sound at " << at;
  }
}

} // namespace
} // namespace qmx2::test

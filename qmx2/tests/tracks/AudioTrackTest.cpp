/*
 * Checks how a track turns the chunks of its source into output: volume changes, speed and pitch,
 * equalizer, silence after the end, and the commands that seek, open and close it. Sources with
 * computable samples drive the track, and the tests then inspect either the resulting samples or
 * the public counters and position of the source. Many tests run at 1000 Hz, where one frame lasts
 * a millisecond and times convert to frame numbers by eye. The last test puts two tracks into a
 * list and checks the mix before and after a seek.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <numbers>

#include "qmx2/tracks/CAudioTrack.h"
#include "qmx2/tracks/CAudioTracklist.h"
#include "qmx2/tracks/COpenThreadIndependentCommand.h"
#include "qmx2/tracks/CSetAudioEqualizerCommand.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "tracks/TrackTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::audio::CAudioTrack;
using qmx2::audio::VolumeChange;

// Copies the samples, so the vector may outlive a chunk that exists only as a temporary in the
// calling expression.
std::vector<int16_t> samplesOf(qmx2::audio::IAudioChunk& chunk) {
  auto* s = reinterpret_cast<const int16_t*>(chunk.getData());
  return std::vector<int16_t>(s, s + chunk.getSize() / 2);
}

// A mono source of a sine (or of one constant value) in chunks of chunkFrames.
class CSineSource : public CTestAudioSource {
public:
  CSineSource(int32_t rate, int32_t chunkFrames, int64_t frames, double hz, double amplitude)
      : CTestAudioSource(rate, 1, chunkFrames, frames), hz(hz), amplitude(amplitude) {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    if (isEOF()) return nullptr;
    int64_t frames = std::min<int64_t>(chunkFrames, totalFrames - position);
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(frames * 2));
    auto* s = reinterpret_cast<int16_t*>(block->getData());
    for (int64_t f = 0; f < frames; ++f) {
      // The phase comes from the absolute frame number, so the sine runs on without a jump across
      // chunk borders and after a seek. A frequency of 0 gives zeros whatever the amplitude.
      s[f] = static_cast<int16_t>(amplitude * std::sin(2 * std::numbers::pi * hz * double(position + f) / rate));
    }
    double start = double(position) / rate;
    position += frames;
    return qmx2::audio::createAudioChunk(start, block.get());
  }
  double hz;
  double amplitude;
};

// A sine over whole periods yields its amplitude divided by the square root of 2, so 10000 gives
// about 7071. The input must not be empty, as the sum is divided by its size.
double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += double(v) * v;
  return std::sqrt(sum / s.size());
}

struct AudioTrackFixture : testing::Test {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  P<CTestAudioSource> source = veko::makeP<CTestAudioSource>(1000, 2, 100, 10000);
  // The track starts at 10 s in list time and lasts 10 s, exactly the 10000 frames of the source.
  // The 3 is its sort index, and false makes it open and close the source itself.
  P<CAudioTrack> track = veko::makeP<CAudioTrack>(false, pool.get(), source.get(), 10.0, 10.0, 3);
};

// Times of volume changes count from the start of the track, not of the list: the fade-out of 3 s
// begins at 10 - 3 = 7, although the track itself starts at 10. Setting both fades to zero removes
// the earlier changes.
TEST_F(AudioTrackFixture, FadesBecomeVolumeChanges) {
  track->setFades(2.0, 3.0);
  const auto& changes = track->getVolumeChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].startFactor, 0.0);
  EXPECT_EQ(changes[0].endFactor, 1.0);
  EXPECT_EQ(changes[0].startTime, 0.0);
  EXPECT_EQ(changes[0].endTime, 2.0);
  EXPECT_EQ(changes[1].startFactor, 1.0);
  EXPECT_EQ(changes[1].endFactor, 0.0);
  EXPECT_EQ(changes[1].startTime, 7.0);
  EXPECT_EQ(changes[1].endTime, 10.0);
  track->setFades(0.0, 0.0);
  EXPECT_TRUE(track->getVolumeChanges().empty());
}

// Mono chunks of 100 frames at 1000 Hz holding `value`, through the volume stage.
std::vector<int16_t> faded(const std::vector<VolumeChange>& changes, double start, int16_t value = 10000) {
  std::vector<int16_t> s(100, value);
  // The 100 frames cover 0.1 s, so frame i is judged at start + i / 1000 seconds.
  CAudioTrack::applyVolumeChanges(changes, s.data(), 100, 1, start, 1000);
  return s;
}

TEST(AudioTrackVolume, FactorsRiseAcrossAFadeIn) {
  std::vector<VolumeChange> fadeIn{{0.0, 1.0, 0.0, 2.0}};
  std::vector<int16_t> s = faded(fadeIn, 0.5);
  // Frame 0 lies at 0.5 s of a 2 s rise, so its factor is 0.25. Frame 50 at 0.55 s gets 0.275 and
  // frame 99 at 0.599 s gets 0.2995.
  EXPECT_EQ(s[0], 2500);
  EXPECT_EQ(s[50], 2750);
  EXPECT_EQ(s[99], 2995);
  // A chunk that begins after the change has ended stays as it was.
  EXPECT_EQ(faded(fadeIn, 5.0), std::vector<int16_t>(100, 10000));
}

TEST(AudioTrackVolume, ChunkAcrossTheEndOfAChangeIsFadedWhereItOverlaps) {
  std::vector<int16_t> s = faded({{0.0, 1.0, 0.0, 2.0}}, 1.95);
  // 1.95 / 2 gives 0.975 for the first frame; frame 50 reaches 2.0 s, from where the samples keep
  // their full value.
  EXPECT_EQ(s[0], 9750);
  EXPECT_EQ(s[50], 10000);
  EXPECT_EQ(s[99], 10000);
  // And across the start of one.
  std::vector<int16_t> t = faded({{1.0, 0.5, 3.0, 4.0}}, 2.95);
  EXPECT_EQ(t[0], 10000);
  EXPECT_EQ(t[50], 10000);
  // Frame 60 is at 3.01 s, 0.01 s into the change: 1 - 0.5 * 0.01 = 0.995. The tolerance of 1
  // allows for truncation to a whole sample.
  EXPECT_NEAR(t[60], 9950, 1);
}

TEST(AudioTrackVolume, FadeOutReachesSilence) {
  std::vector<VolumeChange> fadeOut{{1.0, 0.0, 7.0, 10.0}};
  std::vector<int16_t> s = faded(fadeOut, 9.95);
  // Frame 50 falls exactly on the end at 10.0 s and must already be silent. Frame 49, a
  // millisecond earlier, still has a factor of 0.001 / 3, which leaves about 3 of 10000.
  EXPECT_EQ(s[50], 0);
  EXPECT_LT(s[49], 20);
  for (int i = 1; i < 50; ++i) EXPECT_LE(s[i], s[i - 1]);
}

TEST(AudioTrackVolume, NearlyEqualFactorsScaleByTheStartFactor) {
  // Interpolation at 4.0 s would give a factor of 0.5002 and samples of 5002. Exactly 5000
  // throughout shows that so small a difference is treated as a constant factor.
  std::vector<int16_t> s = faded({{0.5, 0.5005, 0.0, 10.0}}, 4.0);
  EXPECT_EQ(s, std::vector<int16_t>(100, 5000));
}

TEST(AudioTrackVolume, ScaledSamplesAreClamped) {
  std::vector<VolumeChange> louder{{1.5, 1.5, 0.0, 10.0}};
  // 30000 * 1.5 is 45000, beyond the 16-bit range; without clamping the conversion could wrap to a
  // negative sample and be heard as a click.
  EXPECT_EQ(faded(louder, 1.0, 30000), std::vector<int16_t>(100, 32767));
  EXPECT_EQ(faded(louder, 1.0, -30000), std::vector<int16_t>(100, -32768));
  EXPECT_EQ(faded(louder, 1.0, -101), std::vector<int16_t>(100, -151)); // truncated toward zero
}

TEST(AudioTrackVolume, ChangesCompose) {
  // Overlapping changes multiply, 0.5 * 0.5 = 0.25, rather than the later one replacing the
  // earlier.
  EXPECT_EQ(faded({{0.5, 0.5, 0.0, 10.0}, {0.5, 0.5, 0.0, 10.0}}, 1.0), std::vector<int16_t>(100, 2500));
}

TEST_F(AudioTrackFixture, ChunksPassThroughTheEnvelope) {
  track->addVolumeChange(0.5, 0.5, 0.0, 1.0);
  track->open();
  EXPECT_TRUE(track->isOpened());
  std::vector<int16_t> first = samplesOf(*track->getNextAudioChunk());
  ASSERT_EQ(first.size(), 200u);
  // Samples are interleaved, so frame 40 sits at indexes 80 and 81. Both channels must be scaled
  // alike, from 40 to 20.
  EXPECT_EQ(first[2 * 40], sampleOfFrame(40) / 2);
  EXPECT_EQ(first[2 * 40 + 1], sampleOfFrame(40) / 2);
}

TEST_F(AudioTrackFixture, SeeksInsideTheTrackOnly) {
  track->open();
  // Seek times are list times: 11.5 less the track start of 10 is 1.5 s, hence frame 1500.
  qmx2::common::CSkipToTimeCommand inside(11.5);
  track->processCommand(&inside);
  EXPECT_EQ(source->position, 1500);
  // One time lies before the track and one after its end at 20 s. The position must stay at 1500,
  // not be clamped to an edge.
  for (double outside : {9.0, 20.5}) {
    qmx2::common::CSkipToTimeCommand skip(outside);
    track->processCommand(&skip);
    EXPECT_EQ(source->position, 1500) << outside;
  }
  // The end itself still counts as inside and puts the source at frame 10000, its end of stream.
  qmx2::common::CSkipToTimeCommand edge(20.0);
  track->processCommand(&edge);
  EXPECT_EQ(source->position, 10000);
}

TEST_F(AudioTrackFixture, CommandsForOtherTracksAreIgnored) {
  track->setId(lit("mine"));
  track->open();
  COtherCommand unknown;
  track->processCommand(&unknown);
  // With false this is a close request. Addressed to another id, it must leave the source of this
  // track alone.
  auto openOther = qmx2::common::makeOpenCommand(lit("theirs"), false);
  track->processCommand(openOther.get());
  EXPECT_EQ(source->closes, 0);
  auto openMine = qmx2::common::makeOpenCommand(lit("mine"), false);
  track->processCommand(openMine.get());
  EXPECT_EQ(source->closes, 1);
}

TEST_F(AudioTrackFixture, SkipOfAnotherClassIsACastError) {
  // The impostor is given the name of the skip command but is of another class. That has to
  // surface as an error, whereas a command with an unknown name is ignored.
  COtherCommand impostor("CSkipToTimeCommand");
  EXPECT_THROW(track->processCommand(&impostor), veko::CCastError);
}

TEST_F(AudioTrackFixture, EndGivesFreshSecondsOfSilence) {
  track->open();
  // Jumps straight to the end of stream instead of reading a hundred chunks.
  source->position = source->totalFrames;
  P<qmx2::audio::IAudioChunk> a = track->getNextAudioChunk();
  P<qmx2::audio::IAudioChunk> b = track->getNextAudioChunk();
  ASSERT_TRUE(a && b);
  // One second of silence in the source format: 1000 frames * 2 channels * 2 bytes = 4000 bytes.
  EXPECT_EQ(a->getSize(), 1000 * 2 * 2);
  EXPECT_EQ(a->getTimestamp(), 0.0);
  EXPECT_EQ(samplesOf(*a), std::vector<int16_t>(2000, 0));
  // Both chunks are still held here, so equal addresses would mean one shared buffer, and a
  // consumer that mixes in place would spoil the silence of the other.
  EXPECT_NE(a->getData(), b->getData());
}

TEST_F(AudioTrackFixture, ThreadIndependentOpenAndClose) {
  // With true, the source is opened and closed by commands, while open() and close() affect only
  // the track. The two states are therefore checked separately below.
  auto independent = veko::makeP<CAudioTrack>(true, pool.get(), source.get(), 0.0, 10.0, 0);
  auto open = qmx2::common::makeOpenCommand(lit(""), true);
  independent->processCommand(open.get());
  independent->processCommand(open.get());
  EXPECT_EQ(source->opens, 1); // repeated requests open once
  // The open source does not make the track itself open.
  EXPECT_FALSE(independent->isOpened());
  independent->open();
  independent->close();
  EXPECT_EQ(source->closes, 0); // the command thread closes it
  EXPECT_FALSE(independent->isOpened());
  auto close = qmx2::common::makeOpenCommand(lit(""), false);
  independent->processCommand(close.get());
  EXPECT_EQ(source->closes, 1);
  // The fixture track, created with false, closes the source on its own. It shares that source
  // with the independent track, so the counter goes on from 1 to 2.
  track->open();
  track->close();
  EXPECT_EQ(source->closes, 2);
}

// A source whose next chunk waits until the test lets it go.
class CHeldSource : public CTestAudioSource {
public:
  CHeldSource() : CTestAudioSource(1000, 2, 100, 10000) {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    std::unique_lock<std::mutex> lock(mutex);
    inside = true;
    changed.notify_all();
    // The wait releases the mutex, which lets waitInside() and letGo() in. It gives up after 30 s
    // and delivers the chunk anyway, so a failing test ends instead of hanging.
    changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
    return CTestAudioSource::getNextAudioChunk();
  }
  // Returns false if no reader arrived within 30 s. The flag is never reset, so it tells only that
  // the first reader got in.
  bool waitInside() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(30), [this] { return inside; });
  }
  // The release is permanent: later chunks come without waiting.
  void letGo() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false;
  bool released = false;
};

TEST(AudioTrackCommands, OpenCommandSkipsWhileAnotherThreadHoldsTheSource) {
  auto held = veko::makeP<CHeldSource>();
  auto track = veko::makeP<CAudioTrack>(true, nullptr, held.get(), 0.0, 10.0, 0);
  auto reader = std::async(std::launch::async, [&] { return track->getNextAudioChunk(); });
  // The command must not be sent before the reader is inside the source; otherwise it could find
  // the source free and open it.
  ASSERT_TRUE(held->waitInside());
  auto open = qmx2::common::makeOpenCommand(lit(""), true);
  // Has to return at once without opening. Waiting for the source here would block until the
  // reader times out, as letGo() comes only afterwards.
  track->processCommand(open.get());
  EXPECT_EQ(held->opens, 0);
  held->letGo();
  // Joins the reader, so the source is certainly free when the command is sent again.
  EXPECT_TRUE(reader.get());
  // The skipped request was not remembered; it takes effect only because it is repeated.
  track->processCommand(open.get());
  EXPECT_EQ(held->opens, 1);
}

TEST_F(AudioTrackFixture, SpeedConverterTargetsTheScaledRate) {
  // The pointer to the source is a temporary that ends with this statement, so the test relies on
  // the track holding its own reference.
  auto fast = veko::makeP<CAudioTrack>(false, pool.get(), veko::makeP<CTestAudioSource>(44100, 2, 4410, 44100).get(),
                                       0.0, 1.0, 0);
  fast->setSpeed(2.0);
  // The ratio is pitch divided by speed: 1 / 2 = 0.5 here, and 2 / 2 = 1 once the pitch is doubled
  // too.
  EXPECT_DOUBLE_EQ(fast->getPitchEffectRatio(), 0.5);
  fast->setPitch(2.0);
  EXPECT_DOUBLE_EQ(fast->getPitchEffectRatio(), 1.0); // speed and pitch cancel: no pitch effect
  fast->open();
  int64_t frames = 0;
  for (int i = 0; i < 10; ++i) frames += fast->getNextAudioChunk()->getSize() / 4;
  // Double speed means resampling 44100 Hz to 44100 / 2 = 22050, so the one second of input
  // shrinks to about 22050 frames.
  EXPECT_EQ(fast->getSpeedConverterRate(), 22050);
  EXPECT_EQ(fast->getPitchEffectMadeFor(), 0.0);
  EXPECT_NEAR(double(frames), 22050.0, 200.0); // the resampler holds back a few frames
  fast->close();
  // Closing drops the converter, and 0 stands for having none.
  EXPECT_EQ(fast->getSpeedConverterRate(), 0);

  auto nearlyOne = veko::makeP<CAudioTrack>(false, pool.get(), veko::makeP<CTestAudioSource>(44100, 2, 441, 44100).get(),
                                            0.0, 1.0, 0);
  // So close to 1 the speed counts as unchanged: no converter is made and the chunk keeps its 441
  // frames of 4 bytes.
  nearlyOne->setSpeed(1.00000001);
  nearlyOne->open();
  EXPECT_EQ(nearlyOne->getNextAudioChunk()->getSize(), 441 * 4);
  EXPECT_EQ(nearlyOne->getSpeedConverterRate(), 0);
}

TEST_F(AudioTrackFixture, SpeedOfZeroOrLessIsRefused) {
  EXPECT_THROW(track->setSpeed(0.0), veko::CInvalidArgError);
  EXPECT_THROW(track->setSpeed(-1.0), veko::CInvalidArgError);
  // A refused value leaves the previous factor in force.
  EXPECT_DOUBLE_EQ(track->getSpeedFactor(), 1.0);
}

TEST_F(AudioTrackFixture, PitchEffectIsMadeAgainWhenItsRatioChanges) {
  track->setPitch(1.5);
  track->open();
  track->getNextAudioChunk();
  // The speed is 1 here, so the ratio equals the pitch. A chunk is taken after each change, since
  // the effect need only be up to date by then.
  EXPECT_DOUBLE_EQ(track->getPitchEffectMadeFor(), 1.5);
  track->setPitch(0.75);
  track->getNextAudioChunk();
  EXPECT_DOUBLE_EQ(track->getPitchEffectMadeFor(), 0.75);
}

TEST_F(AudioTrackFixture, DescriptionListsTheVolumeChanges) {
  track->setFades(2.0, 0.0);
  // The match is exact, including the final "s" after the factors. A fade-out of zero adds no
  // line, and the URI is null because the test source has none.
  EXPECT_EQ(track->getDescription().toStdString(),
            "CAudioTrack: uri: NULL (silent) Effects: \n  VolumeChange: Time: 0.00s - 2.00s  Factors 0.00 - 1.00s");
  auto plain = veko::makeP<CAudioTrack>(false, pool.get(), source.get(), 0.0, 1.0, 0);
  EXPECT_EQ(plain->getDescription(), "CAudioTrack: uri: NULL (silent) Effects: ");
}

TEST_F(AudioTrackFixture, FormatComesFromTheSource) {
  EXPECT_EQ(track->getSampleRate(), 1000);
  EXPECT_EQ(track->getChannelCount(), 2);
  EXPECT_EQ(track->getBytesPerSample(), 2);
  // Unlike the format above, the sort index and start time come from the constructor arguments.
  EXPECT_EQ(track->getSortIndex(), 3);
  EXPECT_EQ(track->getStartTime(), 10.0);
  EXPECT_TRUE(track->isEnabled());
  EXPECT_FALSE(track->isOpened());
}

TEST(AudioTrackEqualizer, CommandWithoutTenBandsDoesNothing) {
  auto source = veko::makeP<CSineSource>(44100, 4410, 44100, 1000.0, 10000.0);
  auto track = veko::makeP<CAudioTrack>(false, nullptr, source.get(), 0.0, 1.0, 0);
  track->open();
  EXPECT_FALSE(track->hasEqualizer());
  // The bands would cut strongly if they were applied, so an unchanged level proves that the
  // command does not create an equalizer on a track that was given no bands.
  auto command = qmx2::audio::createSetAudioEqualizerCommand(lit(""), std::vector<double>(10, -24.0));
  track->processCommand(command.get());
  EXPECT_FALSE(track->hasEqualizer());
  // 4410 frames at 44100 Hz hold exactly 100 periods of 1000 Hz, so the expected level is 10000
  // divided by the square root of 2.
  EXPECT_NEAR(rms(samplesOf(*track->getNextAudioChunk())), 10000.0 / std::sqrt(2.0), 20.0);
}

TEST(AudioTrackEqualizer, BandsShapeTheChunksAndTheCommandChangesThem) {
  auto source = veko::makeP<CSineSource>(44100, 4410, 10 * 44100, 1000.0, 10000.0);
  auto track = veko::makeP<CAudioTrack>(false, nullptr, source.get(), 0.0, 10.0, 0);
  double cut[10];
  for (double& b : cut) b = -12.0;
  // Set before open(), in contrast to the test above, so the equalizer exists from the start and
  // the later command has something to change.
  track->setEqualizerBands(cut);
  track->open();
  ASSERT_TRUE(track->hasEqualizer());
  track->getNextAudioChunk(); // the filters settle
  double quiet = rms(samplesOf(*track->getNextAudioChunk()));
  EXPECT_LT(quiet, 0.5 * 10000.0 / std::sqrt(2.0));
  auto flat = qmx2::audio::createSetAudioEqualizerCommand(lit(""), std::vector<double>(10, 0.0));
  track->processCommand(flat.get());
  // Discarded because it still carries the transition from the old bands to the flat ones.
  track->getNextAudioChunk();
  EXPECT_NEAR(rms(samplesOf(*track->getNextAudioChunk())), 10000.0 / std::sqrt(2.0), 150.0);
  track->close();
  EXPECT_FALSE(track->hasEqualizer());
  track->open(); // made again from the stored bands
  EXPECT_TRUE(track->hasEqualizer());
}

TEST(AudioTrackInList, TwoTracksMixedThroughTheListWithTheCommandThread) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  // The 4000 is the chunk size in bytes: at 2 bytes per mono sample, each mixed chunk holds 2000
  // frames or 2 s.
  auto list = veko::makeP<qmx2::audio::CAudioTracklist>(true, pool.get(), 1000, 1, 2, 4000, 0.0, 0);
  // Frequency 0 makes this track silent, so the mix must equal the samples of the other track.
  auto a = veko::makeP<CSineSource>(1000, 300, 5000, 0.0, 0.0);
  auto b = veko::makeP<CTestAudioSource>(1000, 1, 300, 5000);
  auto trackA = veko::makeP<CAudioTrack>(true, pool.get(), a.get(), 0.0, 5.0, 0);
  auto trackB = veko::makeP<CAudioTrack>(true, pool.get(), b.get(), 0.0, 5.0, 1);
  list->addTrack(trackA.get());
  list->addTrack(trackB.get());
  ASSERT_TRUE(list->advance());
  std::vector<int16_t> mix = samplesOf(*list->getNextAudioChunk());
  ASSERT_EQ(mix.size(), 2000u);
  // Source chunks of 300 do not divide 2000, so the seventh is split and leaves 100 frames over.
  // Frames 299 and 300 probe the first joint between chunks.
  for (int f : {0, 299, 300, 1999}) EXPECT_EQ(mix[f], sampleOfFrame(f)) << f;
  EXPECT_EQ(list->getCurrentTimeMs(), 2000);
  qmx2::common::CSkipToTimeCommand skip(1.0);
  list->processCommand(&skip);
  EXPECT_EQ(b->position, 1000);
  ASSERT_TRUE(list->advance());
  // Frame 1000 must come first, so the frames left over from before the seek, which begin at 2000,
  // have to be discarded as well.
  EXPECT_EQ(samplesOf(*list->getNextAudioChunk())[0], sampleOfFrame(1000));
}

} // namespace
} // namespace qmx2::test

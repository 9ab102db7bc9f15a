/*
 * Recuts a track's chunks to one fixed frame length and checks the result byte by byte, first on
 * CAudioChunkUnifier alone and then on the track that wraps it. CTestTrack hands chunk calls to a
 * CTestAudioSource, and framesBytes supplies the expected bytes from a first frame, a frame count
 * and a channel count. The unifier tests open the inner track themselves before the first
 * nextChunk, while the wrapper test opens and closes through the wrapper.
 */
#include <gtest/gtest.h>

#include "qmx2/tracks/CAudioChunkUnifier.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "support/QmxTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::audio::CAudioChunkUnifier;
using qmx2::audio::CAudioChunkUnifierTrack;

// A track over the test source, as the track list would hold one.
class CTestTrack : public veko::CObject, public virtual qmx2::audio::IAudioTrack {
public:
  // The source is stereo with two bytes per sample, so a frame takes 4 bytes in the size sums
  // below.
  CTestTrack(int32_t rate, int32_t chunkFrames, int64_t frames)
      : source(veko::makeP<CTestAudioSource>(rate, 2, chunkFrames, frames)) {}
  // The fixed answers 77, 3, 1.5 and 9.0 are what ForwardsAllButTheChunks expects to get back
  // through the wrapper.
  int32_t getBufferStatus() override { return 77; }
  // Keeps just the name, which is enough to count the commands that came through.
  void processCommand(qmx2::common::ITrackCommand* command) override { commands.push_back(command->getName()); }
  // The wrapper reports an empty id, so this text must not show up there.
  String getId() override { return lit("inner"); }
  void setId(const String&) override {}
  bool isOpened() override { return source->isOpened(); }
  void open() override { source->open(); }
  void close() override { source->close(); }
  int32_t getSortIndex() override { return 3; }
  double getStartTime() override { return 1.5; }
  double getDuration() override { return 9.0; }
  bool isEnabled() override { return true; }
  String getDescription() override { return lit("test track"); }
  int32_t getSampleRate() override { return source->getSampleRate(); }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override { return source->getNextAudioChunk(); }

  P<CTestAudioSource> source;
  std::vector<String> commands;
};

// Takes getSize() bytes, so a chunk of the wrong length fails the comparison as well as one with
// wrong content.
Bytes bytesOfChunk(qmx2::audio::IAudioChunk& chunk) { return Bytes(chunk.getData(), chunk.getData() + chunk.getSize()); }

TEST(ChunkUnifier, CutsAcrossSourceChunks) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  auto track = veko::makeP<CTestTrack>(44100, 1152, 10000);
  track->open();
  CAudioChunkUnifier unifier(pool.get(), track.get());
  P<qmx2::audio::IAudioChunk> first = unifier.nextChunk(2000);
  EXPECT_EQ(first->getTimestamp(), 0.0);
  EXPECT_EQ(bytesOfChunk(*first), framesBytes(0, 2000, 2));
  P<qmx2::audio::IAudioChunk> second = unifier.nextChunk(2000);
  // Frame 2000 lies in the source's second chunk, which starts at frame 1152, and 848 frames into
  // it. The expected time is that chunk's own time plus the offset.
  EXPECT_DOUBLE_EQ(second->getTimestamp(), 1152.0 / 44100 + 848.0 / 44100);
  EXPECT_EQ(bytesOfChunk(*second), framesBytes(2000, 2000, 2));
}

TEST(ChunkUnifier, ChunksOfTheRightLengthPassAsTheyAre) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  // Source chunks already have the requested 2000 frames and 6000 frames make exactly three, so no
  // padded chunk follows. One chunk lasts 2000 / 8000 = 0.25 seconds.
  auto track = veko::makeP<CTestTrack>(8000, 2000, 6000);
  track->open();
  CAudioChunkUnifier unifier(pool.get(), track.get());
  for (int i = 0; i < 3; ++i) {
    P<qmx2::audio::IAudioChunk> chunk = unifier.nextChunk(2000);
    ASSERT_TRUE(chunk);
    EXPECT_DOUBLE_EQ(chunk->getTimestamp(), i * 0.25);
    EXPECT_EQ(bytesOfChunk(*chunk), framesBytes(i * 2000, 2000, 2));
  }
  EXPECT_FALSE(unifier.nextChunk(2000));
}

TEST(ChunkUnifier, LastChunkIsPaddedWithZeroBytes) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  auto track = veko::makeP<CTestTrack>(8000, 1152, 2500);
  track->open();
  CAudioChunkUnifier unifier(pool.get(), track.get());
  EXPECT_EQ(bytesOfChunk(*unifier.nextChunk(2000)), framesBytes(0, 2000, 2));
  P<qmx2::audio::IAudioChunk> last = unifier.nextChunk(2000);
  ASSERT_TRUE(last);
  // Of 2500 frames the first chunk takes 2000. The remaining 500 fill 2000 bytes, and 6000 zero
  // bytes bring the chunk to the full 8000.
  Bytes expected = framesBytes(2000, 500, 2);
  expected.resize(2000 * 4, 0);
  EXPECT_EQ(bytesOfChunk(*last), expected);
  EXPECT_FALSE(unifier.nextChunk(2000));
}

TEST(ChunkUnifierTrack, ForwardsAllButTheChunks) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  auto inner = veko::makeP<CTestTrack>(8000, 1152, 5000);
  CAudioChunkUnifierTrack track(pool.get(), inner.get(), 2000);
  EXPECT_FALSE(track.getNextAudioChunk()) << "null until opened";
  EXPECT_TRUE(track.getId().isEmpty());
  EXPECT_EQ(track.getBufferStatus(), 77);
  EXPECT_EQ(track.getSortIndex(), 3);
  EXPECT_EQ(track.getStartTime(), 1.5);
  EXPECT_EQ(track.getDuration(), 9.0);
  EXPECT_EQ(track.getSampleRate(), 8000);
  EXPECT_EQ(track.getDescription().toStdString(), "CAudioChunkUnifierTrack:  track: test track");
  P<qmx2::common::CSkipToTimeCommand> skip = qmx2::common::createSkipToTimeCommand(1.0);
  track.processCommand(skip.get());
  ASSERT_EQ(inner->commands.size(), 1u);

  track.open();
  EXPECT_TRUE(track.isOpened());
  // 2000 frames of 4 bytes.
  EXPECT_EQ(track.getNextAudioChunk()->getSize(), 8000);
  // Moves on to frame 4000. The source must have delivered four chunks, 4608 frames, by then, so
  // 608 frames are still undelivered at the close and must not turn up after reopening.
  track.getNextAudioChunk();
  track.close();
  EXPECT_FALSE(track.isOpened());
  EXPECT_FALSE(track.getNextAudioChunk());
  track.open();
  P<qmx2::audio::IAudioChunk> again = track.getNextAudioChunk();
  EXPECT_EQ(again->getTimestamp(), 0.0) << "a reopened track is cut afresh";
  EXPECT_EQ(bytesOfChunk(*again), framesBytes(0, 2000, 2));
}

} // namespace
} // namespace qmx2::test

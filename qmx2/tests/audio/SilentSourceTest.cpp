/*
 * Produces silence in chunks of 500 frames and checks their times, the end of the stream, seeking
 * and the fixed answers a source has to give. The source works from a frame position:
 * getNextAudioChunk advances it, skipToTime sets it, open returns it to the start, and isEOF
 * compares it with the duration. The position does not limit reading, so a caller has to ask isEOF
 * to know when to stop.
 */
#include <gtest/gtest.h>

#include "qmx2/common/CQMXError.h"
#include "qmx2/sources/CSilentAudioSource.h"
#include "qmx2/sources/IAudioInfo.h"
#include "support/QmxTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::CSilentAudioSource;

TEST(SilentAudioSource, ChunksOf500FramesOverOneBlock) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  // The arguments are duration in seconds, rate, channels and bytes per sample. 500 frames of 2 *
  // 2 bytes make the 2000 bytes expected below.
  CSilentAudioSource source(pool.get(), 10.0, 44100, 2, 2);
  P<qmx2::audio::IAudioChunk> a = source.getNextAudioChunk();
  P<qmx2::audio::IAudioChunk> b = source.getNextAudioChunk();
  P<qmx2::audio::IAudioChunk> c = source.getNextAudioChunk();
  EXPECT_EQ(a->getSize(), 2000);
  EXPECT_EQ(a->getTimestamp(), 0.0);
  EXPECT_DOUBLE_EQ(b->getTimestamp(), 500.0 / 44100);
  EXPECT_DOUBLE_EQ(c->getTimestamp(), 1000.0 / 44100);
  for (int i = 0; i < a->getSize(); ++i) ASSERT_EQ(a->getData()[i], 0) << i;
  // A write through one chunk reaches the others, so a consumer that changes samples in place
  // would spoil the silence for later chunks.
  a->getData()[7] = 9;
  EXPECT_EQ(c->getData()[7], 9) << "every chunk shares the one block";
}

TEST(SilentAudioSource, EndAfterItsDurationButGoesOn) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  // One second at 1000 frames per second is two chunks: the position is 500 after the first, still
  // before the end, and 1000 after the second.
  CSilentAudioSource source(pool.get(), 1.0, 1000, 1, 2);
  source.open();
  EXPECT_FALSE(source.isEOF());
  source.getNextAudioChunk();
  EXPECT_FALSE(source.isEOF());
  source.getNextAudioChunk();
  EXPECT_TRUE(source.isEOF());
  EXPECT_TRUE(source.getNextAudioChunk()) << "silence goes on past the end";
  // Opening again without a close rewinds the position, so the end is no longer reached.
  source.open();
  EXPECT_FALSE(source.isEOF());
}

TEST(SilentAudioSource, SkipSetsTheFramePosition) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  CSilentAudioSource source(pool.get(), 10.0, 44100, 2, 2);
  // 2.5 * 44100 is the whole frame 110250, so the time comes back without rounding to a
  // neighbouring frame.
  source.skipToTime(2.5);
  EXPECT_DOUBLE_EQ(source.getNextAudioChunk()->getTimestamp(), 2.5);
  // A time before the start is taken as the start.
  source.skipToTime(-3.0);
  EXPECT_EQ(source.getNextAudioChunk()->getTimestamp(), 0.0);
}

TEST(SilentAudioSource, AnswersAsAFrameworkSource) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  CSilentAudioSource source(pool.get(), 3.0, 22050, 2, 2);
  // No open call came before this: the source counts as open from its construction.
  EXPECT_TRUE(source.isOpened());
  EXPECT_EQ(source.getBufferStatus(), 100);
  EXPECT_EQ(source.getChannelConfiguration(), 0);
  EXPECT_FALSE(source.getURI());
  EXPECT_TRUE(source.isLicenceFree());
  EXPECT_EQ(source.getPluginName().toStdString(), "CSilentAudioSource");
  P<qmx2::common::IAudioStreamInfos> infos = source.getAudioStreamInfos();
  ASSERT_EQ(infos->getCount(), 1);
  EXPECT_EQ(infos->getAudioInfo(0)->getIndex(), 0);
  EXPECT_EQ(infos->getAudioInfo(0)->getLanguage().toStdString(), "und");
  EXPECT_TRUE(infos->getAudioInfo(0)->getName().isEmpty());
}

TEST(SilentAudioSource, RefusesFormatsWithoutFrames) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  // A zero in the rate, the channels or the sample width is refused by the constructor, so no
  // source with such a format can exist.
  EXPECT_THROW(CSilentAudioSource(pool.get(), 1.0, 0, 2, 2), qmx2::common::CQMXError);
  EXPECT_THROW(CSilentAudioSource(pool.get(), 1.0, 44100, 0, 2), qmx2::common::CQMXError);
  EXPECT_THROW(CSilentAudioSource(pool.get(), 1.0, 44100, 2, 0), qmx2::common::CQMXError);
}

} // namespace
} // namespace qmx2::test

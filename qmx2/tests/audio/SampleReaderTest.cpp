/*
 * Reads a requested number of frames from a source whose chunks have another length, and checks
 * the bytes, the times and the frame position. createSampleReader asks the source for its format
 * up front, opening and closing it if it was closed, and throws if the format is unusable. After
 * that the reader has to be open before it reports data, and closing it drops buffered frames and
 * sets the position back to zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qmx2/common/CQMXError.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/encoding/CSampleReader.h"
#include "support/QmxTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::common::createSampleReader;

Bytes bytesOfChunk(qmx2::audio::IAudioChunk& chunk) { return Bytes(chunk.getData(), chunk.getData() + chunk.getSize()); }

TEST(SampleReader, ReadsExactFramesWithItsOwnTimeLine) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  auto source = veko::makeP<CTestAudioSource>(8000, 2, 1152, 3500);
  P<qmx2::common::CSampleReader> reader = createSampleReader(context.get(), source.get());
  EXPECT_EQ(source->opens, 1) << "opened to learn the format";
  EXPECT_EQ(source->closes, 1);
  EXPECT_FALSE(reader->hasMoreData()) << "not open yet";
  reader->open();
  // The source gives chunks of 1152 frames, so these reads cross chunk borders. The last one
  // returns the 500 frames left over from 3500, short and without padding.
  const int64_t sizes[] = {1000, 1000, 1000, 500};
  int64_t first = 0;
  for (int64_t frames : sizes) {
    ASSERT_TRUE(reader->hasMoreData());
    P<qmx2::audio::IAudioChunk> chunk = reader->read(1000);
    ASSERT_TRUE(chunk);
    // Time follows from the frames already read: the second read starts at 1000 / 8000 = 0.125
    // seconds.
    EXPECT_DOUBLE_EQ(chunk->getTimestamp(), double(first) / 8000);
    EXPECT_EQ(bytesOfChunk(*chunk), framesBytes(first, frames, 2)) << "frames from " << first;
    first += frames;
    EXPECT_EQ(reader->getPosition(), first);
  }
  EXPECT_FALSE(reader->hasMoreData());
  EXPECT_FALSE(reader->read(1000));
}

TEST(SampleReader, CloseStartsTheTimeLineAgain) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  auto source = veko::makeP<CTestAudioSource>(8000, 1, 1152, 5000);
  P<qmx2::common::CSampleReader> reader = createSampleReader(context.get(), source.get());
  reader->open();
  // Takes 700 frames out of a source chunk of 1152, so 452 are left over when the reader closes.
  ASSERT_TRUE(reader->read(700));
  reader->close();
  EXPECT_FALSE(source->isOpened());
  EXPECT_EQ(reader->getPosition(), 0);
  reader->open();
  P<qmx2::audio::IAudioChunk> chunk = reader->read(100);
  EXPECT_EQ(chunk->getTimestamp(), 0.0);
  EXPECT_EQ(bytesOfChunk(*chunk), framesBytes(0, 100, 1)) << "nothing kept from before the close";
}

TEST(SampleReader, OpenOnAnOpenSourceKeepsWhatIsBuffered) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  // The last argument hands over a source that is already open.
  auto source = veko::makeP<CTestAudioSource>(8000, 1, 1152, 5000, true);
  P<qmx2::common::CSampleReader> reader = createSampleReader(context.get(), source.get());
  EXPECT_EQ(source->opens, 0) << "an open source is just asked";
  ASSERT_TRUE(reader->read(100));
  reader->open();
  // The first read took frames 0 to 99. Had open dropped the buffer, the rest of the first source
  // chunk would be lost and frame 100 could not come next.
  EXPECT_EQ(bytesOfChunk(*reader->read(100)), framesBytes(100, 100, 1));
}

TEST(SampleReader, NullChunkBeforeTheEndIsAnError) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  auto source = veko::makeP<CTestAudioSource>(8000, 1, 1152, 5000, true);
  // The source now returns null although none of its 5000 frames has been read, which must not
  // pass for a normal end.
  source->nullChunks = true;
  P<qmx2::common::CSampleReader> reader = createSampleReader(context.get(), source.get());
  try {
    reader->read(10);
    // Without this line a read that returns quietly would let the test pass, since the message is
    // checked in the catch block.
    ADD_FAILURE() << "no error";
  } catch (const qmx2::common::CQMXError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "CSampleReader: AudioChunk=NULL but Source is not EOF!");
  }
}

TEST(SampleReader, RefusesSourcesWithoutAFrameSizeOrRate) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  // The arguments are rate, channels, frames per chunk and total frames. A zero rate gives no time
  // line, and zero channels or zero width give no frame size to divide by.
  auto noRate = veko::makeP<CTestAudioSource>(0, 2, 100, 100);
  EXPECT_THROW(createSampleReader(context.get(), noRate.get()), qmx2::common::CQMXError);
  auto noChannels = veko::makeP<CTestAudioSource>(8000, 0, 100, 100);
  EXPECT_THROW(createSampleReader(context.get(), noChannels.get()), qmx2::common::CQMXError);
  auto noWidth = veko::makeP<CTestAudioSource>(8000, 2, 100, 100);
  noWidth->bytesPerSample = 0;
  EXPECT_THROW(createSampleReader(context.get(), noWidth.get()), qmx2::common::CQMXError);
}

} // namespace
} // namespace qmx2::test

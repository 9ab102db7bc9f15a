/*
 * Runs CAudioEncoder from a test source into a test writer and checks the bytes, block timestamps,
 * progress reports and the state both ends are left in. Most tests build an Encoding, attach
 * listeners that record what they are told, call encode and then look at the writer and source.
 * The rest cover a listener that stops the run, a zero duration and the errors for missing chunks
 * or a missing sample rate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qmx2/common/CQMXError.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/encoding/CAudioEncoder.h"
#include "support/QmxTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::common::CAudioEncoder;

class CProgressListener : public veko::CObject, public virtual qmx2::common::IEncodeListener {
public:
  // A negative stopAfter never stops. The current call is already counted, so 2 answers true once
  // and false on the second report.
  explicit CProgressListener(int stopAfter = -1) : stopAfter(stopAfter) {}
  bool onProgress(double progress, int32_t value) override {
    EXPECT_EQ(value, 0);
    seen.push_back(progress);
    return stopAfter < 0 || static_cast<int>(seen.size()) < stopAfter;
  }
  int stopAfter;
  std::vector<double> seen;
};

// Declared ahead of the encoder in the tests, so the objects passed as plain pointers outlive it.
struct Encoding {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  P<CTestAudioSource> source;
  P<CTestWriter> writer = veko::makeP<CTestWriter>();
  Encoding(int32_t rate, int64_t frames) : source(veko::makeP<CTestAudioSource>(rate, 2, 1152, frames)) {}
};

// 5500 frames at 1000 Hz last 5.5 s and make blocks of 2000, 2000 and 1500 frames, starting at 0,
// 2 and 4 s. Progress is reported once at the start, once per block as its start over 5.5, and
// once as 1.0 at the end.
TEST(AudioEncoder, WritesEveryFrameInTwoSecondBlocksAndReportsProgress) {
  Encoding e(1000, 5500);
  auto listener = veko::makeP<CProgressListener>();
  {
    CAudioEncoder encoder(e.context.get(), e.source.get(), e.writer.get());
    encoder.addListener(listener.get());
    encoder.encode();
  }
  EXPECT_EQ(e.writer->bytes, framesBytes(0, 5500, 2));
  EXPECT_EQ(e.writer->timestamps, (std::vector<double>{0.0, 2.0, 4.0}));
  EXPECT_EQ(listener->seen, (std::vector<double>{0.0, 0.0, 2.0 / 5.5, 4.0 / 5.5, 1.0}));
  EXPECT_FALSE(e.writer->opened);
  // Checked after the encoder is destroyed, so a second close by its destructor would show here.
  EXPECT_EQ(e.writer->closes, 1);
  EXPECT_FALSE(e.source->opened);
}

TEST(AudioEncoder, ListenerThatSaysStopEndsBeforeAnythingIsWritten) {
  Encoding e(1000, 5500);
  auto first = veko::makeP<CProgressListener>();
  auto stopper = veko::makeP<CProgressListener>(2);
  auto last = veko::makeP<CProgressListener>();
  CAudioEncoder encoder(e.context.get(), e.source.get(), e.writer.get());
  encoder.addListener(first.get());
  encoder.addListenerOwned(stopper.get());
  encoder.addListener(last.get());
  encoder.encode();
  EXPECT_TRUE(e.writer->bytes.empty());
  EXPECT_FALSE(e.writer->opened) << "the writer is closed";
  EXPECT_FALSE(e.source->opened);
  // The second report is the one for the first block; since the writer got nothing, that report
  // has to come before the block is written.
  EXPECT_EQ(first->seen.size(), 2u);
  EXPECT_EQ(last->seen.size(), 1u) << "the round ends at the listener that said stop";
  EXPECT_TRUE(encoder.removeListener(last.get()));
  EXPECT_FALSE(encoder.removeListener(last.get()));
}

TEST(AudioEncoder, DurationZeroReportsZeroThroughout) {
  Encoding e(1000, 1500);
  e.source->durationOverride = 0.0;
  auto listener = veko::makeP<CProgressListener>();
  CAudioEncoder encoder(e.context.get(), e.source.get(), e.writer.get());
  encoder.addListener(listener.get());
  encoder.encode();
  // Start, the single block of 1500 frames and the end: even the last report stays 0.0 instead of
  // 1.0.
  EXPECT_EQ(listener->seen, (std::vector<double>{0.0, 0.0, 0.0}));
  // Four bytes per frame: two channels of 16-bit samples.
  EXPECT_EQ(e.writer->bytes.size(), 1500u * 4);
}

TEST(AudioEncoder, NullChunksAreErrorsThatLeaveBothEndsOpenUntilDestroyed) {
  Encoding e(1000, 1500);
  e.source->nullChunks = true;
  {
    CAudioEncoder encoder(e.context.get(), e.source.get(), e.writer.get());
    try {
      encoder.encode();
      ADD_FAILURE() << "no error";
    } catch (const qmx2::common::CQMXError& error) {
      EXPECT_EQ(error.getMessage().toStdString(), "CSampleReader: AudioChunk=NULL but Source is not EOF!");
    }
    EXPECT_TRUE(e.writer->opened);
    EXPECT_TRUE(e.source->opened);
  }
  EXPECT_FALSE(e.writer->opened);
  EXPECT_FALSE(e.source->opened);
}

// A source that claims its end for one moment only, while it delivers
// nothing: the reader comes back empty although it still has data.
class CFlickeringSource : public CTestAudioSource {
public:
  CFlickeringSource() : CTestAudioSource(1000, 2, 100, 1000) {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    return qmx2::audio::createAudioChunk(0.0, veko::CMemoryBlock::create().get());
  }
  // Only the third call answers true. That number depends on how often the reader asks, so a
  // change to its end checks can make this test miss its case.
  bool isEOF() override { return calls++ == 2; }
  int calls = 0;
};

TEST(AudioEncoder, NoChunkWhileTheReaderHasDataIsAnError) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  auto source = veko::makeP<CFlickeringSource>();
  auto writer = veko::makeP<CTestWriter>();
  CAudioEncoder encoder(context.get(), source.get(), writer.get());
  try {
    encoder.encode();
    ADD_FAILURE() << "no error";
  } catch (const qmx2::common::CQMXError& error) {
    EXPECT_EQ(error.getMessage().toStdString(), "CAudioEncoder: AudioChunk=NULL but SampleReader hat samples!");
  }
}

TEST(AudioEncoder, SourceWithoutASampleRateIsRefusedBeforeTheWriterOpens) {
  Encoding e(0, 100);
  CAudioEncoder encoder(e.context.get(), e.source.get(), e.writer.get());
  EXPECT_THROW(encoder.encode(), qmx2::common::CQMXError);
  // Counts opens rather than looking at the opened state, which would also be false after an open
  // and close.
  EXPECT_EQ(e.writer->opens, 0);
}

} // namespace
} // namespace qmx2::test

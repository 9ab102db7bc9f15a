// The callback table the burning engine pulls PCM through, called as the
// engine calls it.
#include <cstdint>
#include <vector>

#include "qmx2/encoding/CSampleReader.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright/app/CApp.h"
#include "trackwright/dyrapp/CStreamContext.h"
#include "trackwright/dyrapp/PcmStreamCallbacks.h"

namespace {

using twtest::RampSource;

class PcmStream : public twtest::StartedLibrary {
protected:
  void SetUp() override {
    StartedLibrary::SetUp();
    source = veko::makeP<RampSource>(2.0);
    reader = qmx2::common::createSampleReader(trackwright::currentApp()->getReadContext().get(), source.get());
    context = new dyrapp::CStreamContext(reader.get(), source.get());
  }
  void TearDown() override {
    call<void (*)(void*)>(14)(context);
    StartedLibrary::TearDown();
  }
  template <class F>
  F call(size_t entry) {
    return reinterpret_cast<F>(dyrapp::PcmStreamCallbacks::table()[entry]);
  }
  uint8_t open() { return call<uint8_t (*)(void*)>(2)(context); }
  void close() { call<void (*)(void*)>(3)(context); }
  uint8_t prepare() { return call<uint8_t (*)(void*)>(7)(context); }
  // The first sample of channel 0 of a read of the frames.
  int16_t firstOfRead(int32_t frames) {
    std::vector<int16_t> buffer(static_cast<size_t>(frames) * 2);
    int32_t got = 0;
    EXPECT_EQ(1, call<uint8_t (*)(void*, void*, int32_t, int32_t*)>(10)(context, buffer.data(), frames, &got));
    EXPECT_EQ(frames, got);
    return buffer[0];
  }
  veko::P<RampSource> source;
  veko::P<qmx2::common::CSampleReader> reader;
  dyrapp::CStreamContext* context = nullptr;
};

// A source chunk holds 1000 frames: a read of 300 leaves 700 in the reader.
TEST_F(PcmStream, OpenOpensTheSourceAndKeepsTheBufferedSamples) {
  ASSERT_EQ(1, prepare());
  EXPECT_EQ(RampSource::sample(0, 0), firstOfRead(300));
  close();
  EXPECT_FALSE(source->isOpened());
  const int opens = source->openCount;
  ASSERT_EQ(1, open());
  EXPECT_TRUE(source->isOpened());
  EXPECT_EQ(opens + 1, source->openCount);
  EXPECT_EQ(RampSource::sample(300, 0), firstOfRead(300));
  // Open on an open source changes nothing.
  ASSERT_EQ(1, open());
  EXPECT_EQ(opens + 1, source->openCount);
  EXPECT_EQ(RampSource::sample(600, 0), firstOfRead(300));
}

// Prepare on an open source drops what earlier reads left buffered: after a
// close and an open the source starts again, and so does the stream; with
// the source left open the next read takes the source's next chunk.
TEST_F(PcmStream, PrepareDiscardsTheBufferedSamples) {
  ASSERT_EQ(1, open());
  EXPECT_EQ(RampSource::sample(0, 0), firstOfRead(300));
  close();
  ASSERT_EQ(1, open());
  ASSERT_EQ(1, prepare());
  EXPECT_EQ(RampSource::sample(0, 0), firstOfRead(300));
  ASSERT_EQ(1, prepare());
  EXPECT_EQ(RampSource::sample(1000, 0), firstOfRead(300));
  // Frames delivered: prepare does not count them again.
  EXPECT_EQ(900, call<int64_t (*)(void*)>(13)(context));
}

} // namespace

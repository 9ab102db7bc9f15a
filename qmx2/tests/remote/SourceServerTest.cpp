// The slave's serving side with a ring attached: its read-ahead thread and
// the calls of the program share the source.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "qmx2/remote/CAudioSlotBatch.h"
#include "qmx2/remote/CSharedAudioRing.h"
#include "qmx2/remote/CSourceServer.h"
#include "support/QmxTestSupport.h"

namespace {

using qmx2::common::CSharedAudioRing;
using qmx2::common::CSourceServer;
using qmx2::test::CTestAudioSource;
using veko::P;

// Makes each chunk with some work while the source lock is held, and
// answers getDuration with the number of chunks made so far.
class CBusySource : public CTestAudioSource {
public:
  CBusySource() : CTestAudioSource(44100, 2, 64, int64_t{1} << 40, true) {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
    while (std::chrono::steady_clock::now() < until) {
    }
    made.fetch_add(1);
    return CTestAudioSource::getNextAudioChunk();
  }
  double getDuration() override { return static_cast<double>(made.load()); }
  std::atomic<int64_t> made{0};
};

// The thread fills a large ring chunk after chunk; a call of the program
// waiting for the source gets in after the chunk in progress, not once the
// ring is full (thousands of chunks later, before).
TEST(SourceServer, CallsGetTheSourceWhileTheRingFills) {
  constexpr int32_t RingBytes = 1 << 20;
  auto source = veko::makeP<CBusySource>();
  auto server = veko::makeP<CSourceServer>(source.get(), nullptr);
  P<CSharedAudioRing> ring = CSharedAudioRing::create(RingBytes);
  ASSERT_TRUE(server->attachAudioRing(ring->getName(), RingBytes));
  ring->unlinkName();
  // The first take starts the thread (its chunk may come through the queue).
  server->getNextAudioSlots(1);
  for (int call = 0; call < 20; ++call) {
    int64_t before = source->made.load();
    auto madeWhenServed = static_cast<int64_t>(server->getDuration());
    EXPECT_LE(madeWhenServed - before, 2) << "call " << call;
  }
  server = nullptr;
}

} // namespace

/*
 * Tests the C functions for audio sources: opening and closing, duration, creation from a URI and,
 * in most detail, the sample fetch. RampSource has a computable value for each frame and channel,
 * so the samples in a block prove which frames were taken. The fetch callback receives a number
 * but no pointer of its own, so it reaches its record through a static pointer that SetUp aims at
 * the fixture's member. Tests that fetch repeatedly assign a new Fetch to that same member, which
 * resets the results and keeps the pointer valid.
 */
#include <algorithm>
#include <cmath>

#include "support/TrackwrightTestSupport.h"
#include "trackwright/app/CApp.h"

namespace {

using namespace twtest;

struct Fetch {
  std::vector<double> progress;
  // Two values per block, one for each channel of its first frame: block k is at 2k and 2k + 1.
  std::vector<float> firstSamples;
  int32_t sampleCount = 0;
  int32_t user = 0;
  // The number of the call that answers 0, counted from one. The default of -1 matches no count,
  // so the fetch runs to its end.
  int32_t stopAt = -1;
  static uint8_t callback(TRACKWRIGHT_Handle*, double progress, const float* samples, int32_t count, int32_t user) {
    Fetch& f = *current;
    f.progress.push_back(progress);
    f.firstSamples.push_back(samples[0]);
    f.firstSamples.push_back(samples[1]);
    f.sampleCount = count;
    f.user = user;
    // The progress was stored above, so the stopping call is counted: stopAt 1 ends the fetch
    // after one block.
    return static_cast<int32_t>(f.progress.size()) == f.stopAt ? 0 : 1;
  }
  static Fetch* current;
};
Fetch* Fetch::current = nullptr;

class Sources : public StartedLibrary {
protected:
  Fetch fetch;
  void SetUp() override {
    StartedLibrary::SetUp();
    Fetch::current = &fetch;
  }
};

// Asks for the duration once while closed and once while open, since the query must neither leave
// a closed source open nor close an open one.
TEST_F(Sources, DurationLeavesTheOpenStateAsItWas) {
  auto source = veko::makeP<RampSource>(10.0);
  TRACKWRIGHT_Handle* h = wrap(source.get());
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_IsOpened(h));
  EXPECT_DOUBLE_EQ(10.0, TRACKWRIGHT_AudioSource_GetDuration(h));
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_IsOpened(h));
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_Open(h));
  EXPECT_DOUBLE_EQ(10.0, TRACKWRIGHT_AudioSource_GetDuration(h));
  EXPECT_EQ(1, TRACKWRIGHT_AudioSource_IsOpened(h));
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_Close(h));
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_IsOpened(h));
  TRACKWRIGHT_Handle_Destroy(h);
}

TEST_F(Sources, FailingOpenIsRecordedAndGivesTheErrorValue) {
  auto source = veko::makeP<RampSource>(1.0);
  source->failOnOpen = true;
  TRACKWRIGHT_Handle* h = wrap(source.get());
  EXPECT_EQ(3, TRACKWRIGHT_AudioSource_Open(h));
  EXPECT_EQ("source broke", lastErrorMessage());
  // A source that cannot be opened gives -1 as its duration.
  EXPECT_EQ(-1.0, TRACKWRIGHT_AudioSource_GetDuration(h));
  // The lock was released on the failure path: the next call gets it.
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_Close(h));
  TRACKWRIGHT_Handle_Destroy(h);
}

TEST_F(Sources, FetchTakesOneFramePerStepInBlocksOfHundred) {
  auto source = veko::makeP<RampSource>(10.0);
  TRACKWRIGHT_Handle* h = wrap(source.get());
  // A step of 0.01 s is 441 frames, so 441000 frames make 1000 steps, or ten blocks of 100.
  EXPECT_EQ(1, TRACKWRIGHT_AudioSource_FetchStreamSamples(h, &Fetch::callback, 0.01, 77));
  ASSERT_GE(fetch.progress.size(), 9u);
  EXPECT_LE(fetch.progress.size(), 10u);
  // The count is in values, not frames: 100 frames of two channels.
  EXPECT_EQ(200, fetch.sampleCount);
  EXPECT_EQ(77, fetch.user);
  for (size_t i = 1; i < fetch.progress.size(); ++i) EXPECT_GT(fetch.progress[i], fetch.progress[i - 1]);
  EXPECT_GT(fetch.progress.back(), 0.9);
  EXPECT_LE(fetch.progress.back(), 1.0);
  // Block k starts with frame k * 100 * 441 of the stream, scaled by 2^-15.
  for (size_t k = 0; k < fetch.progress.size(); ++k) {
    int64_t frame = static_cast<int64_t>(k) * 100 * 441;
    EXPECT_FLOAT_EQ(RampSource::sample(frame, 0) / 32768.0f, fetch.firstSamples[2 * k]);
    EXPECT_FLOAT_EQ(RampSource::sample(frame, 1) / 32768.0f, fetch.firstSamples[2 * k + 1]);
  }
  // The test never opened the source; the fetch did, and leaves it open.
  EXPECT_EQ(1, TRACKWRIGHT_AudioSource_IsOpened(h));
  TRACKWRIGHT_Handle_Destroy(h);
}

// Whatever the step, block k holds the first frames of steps 100k..100k+99,
// its progress is the last of them as a fraction of the duration, and when
// the callback stops the fetch the source was read no further than reads
// of one step each would have read it (whole source chunks of 1000 frames).
TEST_F(Sources, FetchTakesEachStepsFirstFrameAndReadsNoFurtherThanStepwise) {
  struct Case {
    const char* name;
    double seconds;
    double step;
    int32_t stopAt;
  } cases[] = {
      {"every frame", 3.0, 1.0 / 44100, -1},
      {"every frame, stopped", 3.0, 1.0 / 44100, 7},
      {"waveform", 12.5, 0.01, -1},
      {"waveform, stopped", 12.5, 0.01, 3},
      {"steps larger than a read holds", 40.0, 7.0, -1},
      {"a few steps per read", 31.0, 0.3, -1},
      {"a few steps per read, stopped", 31.0, 0.3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fetch = Fetch();
    fetch.stopAt = c.stopAt;
    auto source = veko::makeP<RampSource>(c.seconds);
    TRACKWRIGHT_Handle* h = wrap(source.get());
    const int64_t total = static_cast<int64_t>(c.seconds * 44100);
    // Whole frames per step, rounded down. At least one, because 44100 * (1.0 / 44100) could round
    // to just below 1 and the floor would give 0.
    const int64_t frames = std::max<int64_t>(1, static_cast<int64_t>(std::floor(44100 * c.step)));
    // Rounded up, as a last step that is cut short still has a first frame.
    const int64_t steps = (total + frames - 1) / frames;
    // Steps that do not fill a block are not handed out: 12.5 s in steps of 441 frames give 1250
    // steps but 12 blocks. Steps of 7 s over 40 s give 6 steps, so no call at all, and the fetch
    // still returns 1.
    const size_t blocks = c.stopAt > 0 ? static_cast<size_t>(c.stopAt) : static_cast<size_t>(steps / 100);
    EXPECT_EQ(c.stopAt > 0 ? 0 : 1, TRACKWRIGHT_AudioSource_FetchStreamSamples(h, &Fetch::callback, c.step, 0));
    ASSERT_EQ(blocks, fetch.progress.size());
    for (size_t k = 0; k < blocks; ++k) {
      int64_t first = static_cast<int64_t>(k) * 100 * frames;
      // The block's hundredth step starts 99 steps after its first.
      int64_t last = first + 99 * frames;
      EXPECT_FLOAT_EQ(RampSource::sample(first, 0) / 32768.0f, fetch.firstSamples[2 * k]);
      EXPECT_FLOAT_EQ(RampSource::sample(first, 1) / 32768.0f, fetch.firstSamples[2 * k + 1]);
      EXPECT_DOUBLE_EQ(static_cast<double>(last) / 44100 / (static_cast<double>(total) / 44100), fetch.progress[k]);
    }
    if (c.stopAt > 0) {
      int64_t read = static_cast<int64_t>(c.stopAt) * 100 * frames;
      // Rounds up to whole source chunks: stopping the waveform at block 3 needs 132300 frames, so
      // the position is 133000. The end of the stream caps it.
      EXPECT_EQ(std::min(total, (read + 999) / 1000 * 1000), source->getPosition());
    }
    TRACKWRIGHT_Handle_Destroy(h);
  }
}

// The fetch returns 0 both for a sample size it does not take, without calling back, and for a
// callback that stops it. Neither is recorded as an error.
TEST_F(Sources, FetchRefusals) {
  struct Case {
    const char* name;
    veko::P<RampSource> source;
    int32_t stopAt;
    size_t calls;
  } cases[] = {
      {"24-bit", veko::makeP<RampSource>(1.0, 44100, 2, 3), -1, 0},
      {"callback stops", veko::makeP<RampSource>(10.0), 1, 1},
      {"callback stops at third", veko::makeP<RampSource>(10.0), 3, 3},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    fetch = Fetch();
    fetch.stopAt = c.stopAt;
    TRACKWRIGHT_Handle* h = wrap(c.source.get());
    EXPECT_EQ(0, TRACKWRIGHT_AudioSource_FetchStreamSamples(h, &Fetch::callback, 0.01, 0));
    EXPECT_EQ(c.calls, fetch.progress.size());
    EXPECT_EQ("<null>", lastErrorType());
    TRACKWRIGHT_Handle_Destroy(h);
  }
}

TEST_F(Sources, FetchWithTinyStepStillAdvancesAndZeroDurationGivesZeroProgress) {
  // A step below one frame reads one frame per step instead of none for ever.
  auto shortSource = veko::makeP<RampSource>(0.01);
  TRACKWRIGHT_Handle* h = wrap(shortSource.get());
  EXPECT_EQ(1, TRACKWRIGHT_AudioSource_FetchStreamSamples(h, &Fetch::callback, 0.0, 0));
  EXPECT_EQ(4u, fetch.progress.size());  // 441 frames, one per block of 100
  TRACKWRIGHT_Handle_Destroy(h);

  fetch = Fetch();
  auto zero = veko::makeP<RampSource>(1.0);
  // The source still has a second of sound but reports no length, so progress must be 0 instead of
  // a division by zero.
  zero->reportedDuration = 0.0;
  h = wrap(zero.get());
  EXPECT_EQ(1, TRACKWRIGHT_AudioSource_FetchStreamSamples(h, &Fetch::callback, 0.01, 0));
  EXPECT_EQ(1u, fetch.progress.size());  // 100 steps of 441 frames
  for (double p : fetch.progress) EXPECT_EQ(0.0, p);
  TRACKWRIGHT_Handle_Destroy(h);
}

// An unknown file and a null URI both end in a null handle.
TEST_F(Sources, UriThatNoPluginOpensGivesNull) {
  std::u16string uri = wide("/nonexistent/file.xyz");
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateAudioSourceFromURI(uri.c_str(), 44100, 2, 2, 0));
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateAudioSourceFromURI(nullptr, 44100, 2, 2, 0));
}

} // namespace

/*
 * Tests recording from an audio input device, partly through the C interface and partly on
 * CRecordingAudioSource itself. The source registers as a listener on a fake device, the test
 * pushes blocks into it with deliver, and the sound comes back out through getNextAudioChunk or is
 * reported to the callbacks. Those callbacks take no user argument, so they write to file-level
 * variables, which the fixture resets before each test, apart from the levels. Where a test takes
 * a source out of its handle, it drops that reference before it destroys the handle, and the
 * device's handle goes last.
 */
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>

#include "support/TrackwrightTestSupport.h"
#include "trackwright/recording/CRecordingAudioSource.h"
#include "veko/media/CVolumeInfo.h"
#include "veko/containers/IArray.h"

namespace {

using namespace twtest;

// An input device the test drives: it grants one format and hands the
// blocks the test gives it to its listeners, as the audio thread would.
class FakeInDevice : public veko::CObject, public virtual veko::media::IAudioInDevice {
public:
  explicit FakeInDevice(veko::media::CAudioFormat* granted) : granted(granted) {}
  // What the source last asked for in findBestFormat. The size is in bytes per sample, while the
  // CAudioFormat in the fixture is built with 16 bits.
  int32_t askedRate = 0, askedBytes = 0, askedChannels = 0;
  // Starts as running. The source reads this state for isEOF: stop sets 0, and the stream then
  // counts as ended.
  int32_t streamState = 1;
  bool openFlag = false;
  // Counts open calls, so a test can tell a reopened device from one that simply stayed open.
  int opens = 0;
  std::vector<veko::media::IAudioInDeviceListener*> listeners;

  veko::String getName() override { return veko::String::fromLatin1("fake"); }
  int32_t getIndex() override { return 0; }
  veko::P<veko::IArray> getSupportedFormats() override { return nullptr; }
  // Gives the granted format whatever was asked. A null one plays a device that has no usable
  // format.
  veko::P<veko::media::CAudioFormat> findBestFormat(int32_t rate, int32_t bytes, int32_t channels) override {
    askedRate = rate;
    askedBytes = bytes;
    askedChannels = channels;
    return granted;
  }
  veko::P<veko::media::CAudioFormat> getFormat() override { return granted; }
  bool isDefault() override { return true; }
  void open(veko::media::CAudioFormat*) override {
    openFlag = true;
    ++opens;
  }
  void close() override { openFlag = false; }
  bool isOpen() override { return openFlag; }
  int32_t getStreamState() override { return streamState; }
  double getTime() override { return 0.0; }
  double getVolume() override { return 1.0; }
  void setVolume(double) override {}
  void start() override { streamState = 1; }
  void pause() override { streamState = 2; }
  void stop() override { streamState = 0; }
  // Keeps a bare pointer without owning it, so a listener must remove itself before it dies or
  // deliver would call a dead object.
  void addListener(veko::media::IAudioInDeviceListener* l) override { listeners.push_back(l); }
  void addListenerOwned(veko::media::IAudioInDeviceListener* l) override { listeners.push_back(l); }
  bool removeListener(veko::media::IAudioInDeviceListener* l) override {
    auto it = std::find(listeners.begin(), listeners.end(), l);
    if (it == listeners.end()) return false;
    listeners.erase(it);
    return true;
  }
  bool isLoopback() override { return false; }

  // True while every listener wants more.
  bool deliver(int32_t frames) {
    // The block is 16-bit stereo whatever format was granted: 22050 frames make 44100 values and
    // 88200 bytes.
    std::vector<int16_t> block(static_cast<size_t>(frames) * 2, 100);
    bool more = true;
    for (auto* l : listeners) {
      // The &= does not short-circuit, so the listeners after one that has had enough still get
      // the block.
      more &= l->onSamples(block.data(), frames * 4);
      veko::media::CVolumeInfo levels(0.25, 0.75);
      l->onVolume(&levels);
    }
    return more;
  }

private:
  veko::P<veko::media::CAudioFormat> granted;
};

std::atomic<int> timeouts{0};
int timeoutTrueAnswers = 0;
// fetch_add gives the count before this call, so with timeoutTrueAnswers at 2 the answers run 1,
// 1, 0 and timeouts ends at 3.
uint8_t onTimeout() { return timeouts.fetch_add(1) < timeoutTrueAnswers ? 1 : 0; }

std::vector<double> recorded;
double stopAfter = 1e9;
// Records the time before deciding, so the call that ends the recording is in the list too.
uint8_t onRecorded(double seconds) {
  recorded.push_back(seconds);
  return seconds < stopAfter ? 1 : 0;
}

double levels[2];
void onLevels(double a, double b) {
  levels[0] = a;
  levels[1] = b;
}

class Recording : public ::testing::Test {
protected:
  void SetUp() override {
    recorded.clear();
    stopAfter = 1e9;
    timeouts = 0;
    timeoutTrueAnswers = 0;
  }
  // Must stay above device: members are initialised in declaration order, and device takes this
  // pointer.
  veko::P<veko::media::CAudioFormat> format = veko::makeP<veko::media::CAudioFormat>(44100, 16, 2);
  veko::P<FakeInDevice> device = veko::makeP<FakeInDevice>(format.get());
};

TEST_F(Recording, AsksForTwoChannelsAndStampsChunksByDeliveredFrames) {
  TRACKWRIGHT_Handle* d = wrap(device.get());
  TRACKWRIGHT_Handle* s = TRACKWRIGHT_CreateAudioSoureFromAudioInDevice(d, 44100, 2, 2);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(44100, device->askedRate);
  EXPECT_EQ(2, device->askedBytes);
  EXPECT_EQ(2, device->askedChannels);
  EXPECT_TRUE(device->isOpen());
  // A live recording has no known end, so its duration is the largest double.
  EXPECT_EQ(std::numeric_limits<double>::max(), TRACKWRIGHT_AudioSource_GetDuration(s));
  auto source = veko::CInstanceWrapper::access<qmx2::common::IAudioSource>(s);
  EXPECT_EQ(3, source->getChannelConfiguration());
  // Half a second at 44100 Hz. The next chunk is therefore stamped 22050 / 44100 = 0.5, from the
  // frames delivered and not from the clock.
  device->deliver(22050);
  auto first = source->getNextAudioChunk();
  ASSERT_TRUE(first);
  EXPECT_EQ(0.0, first->getTimestamp());
  EXPECT_EQ(22050 * 4, first->getSize());
  device->deliver(100);
  auto second = source->getNextAudioChunk();
  ASSERT_TRUE(second);
  EXPECT_DOUBLE_EQ(0.5, second->getTimestamp());
  EXPECT_FALSE(source->isEOF());
  device->stop();
  EXPECT_TRUE(source->isEOF());
  // With these references gone, destroying the handle ends the source, which must then take itself
  // off the device's listener list.
  source = nullptr;
  first = nullptr;
  second = nullptr;
  TRACKWRIGHT_Handle_Destroy(s);
  EXPECT_TRUE(device->listeners.empty());
  TRACKWRIGHT_Handle_Destroy(d);
}

TEST_F(Recording, CallbacksReportTimeAndLevelsAndFalseEndsTheStream) {
  TRACKWRIGHT_Handle* d = wrap(device.get());
  TRACKWRIGHT_Handle* s = TRACKWRIGHT_CreateAudioSoureFromAudioInDevice(d, 44100, 2, 2);
  ASSERT_NE(nullptr, s);
  TRACKWRIGHT_AudioSource_SetRecordingCallback(s, &onRecorded);
  TRACKWRIGHT_AudioSource_SetRecordingVolumeCallback(s, &onLevels);
  stopAfter = 1.0;
  EXPECT_TRUE(device->deliver(44100 / 2));
  // 22050 + 44100 frames are 1.5 s, which is not below stopAfter, so the callback answers 0 and
  // the device is told to stop.
  EXPECT_FALSE(device->deliver(44100));
  ASSERT_EQ(2u, recorded.size());
  EXPECT_DOUBLE_EQ(0.5, recorded[0]);
  EXPECT_DOUBLE_EQ(1.5, recorded[1]);
  EXPECT_EQ(0.25, levels[0]);
  EXPECT_EQ(0.75, levels[1]);
  // Close and open restart the recorded time.
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_Close(s));
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_Open(s));
  EXPECT_EQ(2, device->opens);
  // 4410 frames are 0.1 s. Without the restart the callback would see 1.6.
  device->deliver(4410);
  EXPECT_DOUBLE_EQ(0.1, recorded.back());
  TRACKWRIGHT_Handle_Destroy(s);
  TRACKWRIGHT_Handle_Destroy(d);
}

// Nothing is delivered here, so the reads wait in real time and the test runs for at least twelve
// seconds.
TEST_F(Recording, ReadTimesOutAfterThreeSecondsAndAsksTheCallback) {
  auto source = veko::makeP<CRecordingAudioSource>(device.get(), 44100, 2, 2);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(source->getNextAudioChunk());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  // Each true answer buys another wait of three seconds: two of them and the final refusal make
  // three waits, nine seconds in all.
  timeoutTrueAnswers = 2;
  source->setReadTimeoutCallback(&onTimeout);
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(source->getNextAudioChunk());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9000));
  EXPECT_EQ(3, timeouts.load());
}

TEST_F(Recording, MonoFromAStereoDeviceIsConverted) {
  TRACKWRIGHT_Handle* d = wrap(device.get());
  TRACKWRIGHT_Handle* s = TRACKWRIGHT_CreateAudioSoureFromAudioInDevice(d, 44100, 1, 2);
  ASSERT_NE(nullptr, s) << lastErrorMessage();
  // One channel was requested, yet the device is still asked for two; the source mixes down
  // afterwards.
  EXPECT_EQ(2, device->askedChannels);
  auto source = veko::CInstanceWrapper::access<qmx2::common::IAudioSource>(s);
  // The configuration is a code and not a count: 4 for this single channel, 3 in the stereo test.
  EXPECT_EQ(4, source->getChannelConfiguration());
  EXPECT_EQ(1, source->getChannelCount());
  device->deliver(22050);
  auto first = source->getNextAudioChunk();
  ASSERT_TRUE(first);
  EXPECT_EQ(0.0, first->getTimestamp());
  // Mono frames of two bytes, less the resampler's held-back tail.
  EXPECT_EQ(0, first->getSize() % 2);
  EXPECT_LE(first->getSize(), 22050 * 2);
  // Leaves room for at most 200 held-back frames, so the size lies between 43700 and 44100 bytes.
  EXPECT_GE(first->getSize(), (22050 - 200) * 2);
  source = nullptr;
  first = nullptr;
  TRACKWRIGHT_Handle_Destroy(s);
  TRACKWRIGHT_Handle_Destroy(d);
}

TEST_F(Recording, RefusalsAndWrongHandles) {
  auto none = veko::makeP<FakeInDevice>(nullptr);
  TRACKWRIGHT_Handle* d = wrap(none.get());
  // A device without a usable format gives a null handle but records no error.
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateAudioSoureFromAudioInDevice(d, 44100, 2, 2));
  EXPECT_EQ("<null>", lastErrorType());
  TRACKWRIGHT_Handle_Destroy(d);
  d = wrap(device.get());
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateAudioSoureFromAudioInDevice(nullptr, 44100, 2, 2));
  auto file = veko::makeP<RampSource>(1.0);
  TRACKWRIGHT_Handle* f = wrap(file.get());
  // The handle is valid but its source is no recording, so the three setters must pass over it
  // without recording an error.
  TRACKWRIGHT_AudioSource_SetRecordingCallback(f, &onRecorded);
  TRACKWRIGHT_AudioSource_SetRecordingReadTimeoutCallback(f, &onTimeout);
  TRACKWRIGHT_AudioSource_SetRecordingVolumeCallback(f, &onLevels);
  EXPECT_EQ("<null>", lastErrorType());
  TRACKWRIGHT_Handle_Destroy(f);
  TRACKWRIGHT_Handle_Destroy(d);
}

} // namespace

/*
 * Drives CAudioOutDevice against a fake PortAudio, so that opening, queueing, timing, volume and
 * error handling can be checked without sound hardware. The tests stand in for the audio thread:
 * after open() has made a stream they call its callback through the fake's run() and compare the
 * block it fills with the samples written before. The fake also supplies the stream clock and the
 * error codes, which a test sets before the call they are meant to affect. One test runs the
 * callback on a second thread to check the queue between writer and player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "media/FakePortAudio.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/win32/CAudioOutDevice.h"
#include "veko/media/win32/CPortaudioException.h"

namespace veko::media::test {

using win32::CAudioOutDevice;

namespace {

struct MediaOutDevice : ::testing::Test {
  // Members are initialised in the order of declaration, and each of the next ones uses those
  // above it: the device needs pa and index, and index needs alsa.
  P<FakePortAudio> pa = makeP<FakePortAudio>();
  int alsa = pa->addHostApi(paALSA, "ALSA");
  int index = pa->addDevice("speakers", alsa, 0, 2, false, true);
  P<CAudioOutDevice> device = makeP<CAudioOutDevice>(pa, pa->getDeviceInfo(index), index);
  P<CAudioFormat> cd = CAudioFormat::create(44100, 16, 2);

  // The newest stream, so open() must have succeeded before. The fake keeps closed streams in its
  // list, which lets tests read `closed` after close().
  FakePortAudio::Stream& stream() { return pa->streams.back(); }

  // One callback of `frames` stereo 16-bit frames; returns what it played.
  std::vector<int16_t> play(unsigned long frames) {
    // The filler is neither silence nor a small ramp value, so a callback that leaves part of the
    // block unwritten shows up in the comparisons. Two samples make one stereo frame.
    std::vector<int16_t> out(frames * 2, 0x5555);
    EXPECT_EQ(pa->run(stream(), nullptr, out.data(), frames), paContinue);
    return out;
  }

  void write(const std::vector<int16_t>& samples) {
    // writeSamples takes its length in bytes: 500 samples are passed as 1000.
    device->writeSamples(samples.data(), static_cast<int32_t>(samples.size() * sizeof(int16_t)));
  }

  static std::vector<int16_t> ramp(size_t n) {
    std::vector<int16_t> r(n);
    // Counting from 1 keeps zero out of the ramp, so a zero in the output can only be inserted
    // silence.
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<int16_t>(i + 1);
    return r;
  }
};

} // namespace

TEST_F(MediaOutDevice, OpensAStoppedStreamWithTheFormatsParameters) {
  device->open(cd.get());
  EXPECT_TRUE(device->isOpen());
  EXPECT_EQ(device->getStreamState(), AudioStreamStopped);
  EXPECT_FALSE(stream().active);
  EXPECT_TRUE(stream().hasOutput);
  EXPECT_FALSE(stream().hasInput);
  EXPECT_EQ(stream().parameters.device, index);
  EXPECT_EQ(stream().parameters.channelCount, 2);
  EXPECT_EQ(stream().parameters.sampleFormat, paInt16);
  EXPECT_EQ(stream().parameters.suggestedLatency, 0.02);
  EXPECT_EQ(stream().sampleRate, 44100);
  // Zero leaves the block size to PortAudio, so the callback has to cope with any number of
  // frames.
  EXPECT_EQ(stream().framesPerBuffer, 0u);
  EXPECT_EQ(stream().flags, paClipOff);

  // Opening an open device changes nothing.
  P<CAudioFormat> other = CAudioFormat::create(48000, 32, 1);
  device->open(other.get());
  EXPECT_EQ(pa->streams.size(), 1u);
  EXPECT_EQ(device->getFormat().get(), cd.get());
}

TEST_F(MediaOutDevice, BitDepthsMapToSampleFormats) {
  const std::pair<int32_t, PaSampleFormat> depths[] = {{8, paUInt8}, {16, paInt16}, {24, paInt24}, {32, paInt32}};
  for (auto [bits, sampleFormat] : depths) {
    SCOPED_TRACE(bits);
    P<CAudioFormat> f = CAudioFormat::create(44100, bits, 2);
    device->open(f.get());
    EXPECT_EQ(stream().parameters.sampleFormat, sampleFormat);
    // Needed in each round: open() on a device still open changes nothing, and the next depth
    // would then be checked against the old stream.
    device->close();
    EXPECT_FALSE(device->isOpen());
    EXPECT_TRUE(stream().closed);
    EXPECT_FALSE(device->getFormat());
  }
}

TEST_F(MediaOutDevice, TwelveBitsFailButTheFormatIsKept) {
  P<CAudioFormat> twelve = CAudioFormat::create(44100, 12, 2);
  try {
    device->open(twelve.get());
    FAIL() << "no error";
  } catch (const CMediaException& e) {
    EXPECT_EQ(e.getMessage(), "12 Bits are not supported");
  }
  EXPECT_FALSE(device->isOpen());
  // The format is stored although no stream was made, so a format being present does not mean that
  // the device is open.
  EXPECT_EQ(device->getFormat().get(), twelve.get());
  EXPECT_TRUE(pa->streams.empty());
}

TEST_F(MediaOutDevice, ShortQueuePlaysWhatItHoldsAndCountsTheRestAsUnderrun) {
  device->open(cd.get());
  device->start();
  ASSERT_TRUE(stream().active);
  std::vector<int16_t> queued = ramp(500);  // 250 frames, 1000 bytes
  write(queued);
  EXPECT_EQ(device->getQueuedByteCount(), 1000);
  std::vector<int16_t> out = play(512);
  EXPECT_TRUE(std::equal(queued.begin(), queued.end(), out.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + 500, out.end(), [](int16_t s) { return s == 0; }));
  // Underruns are counted in frames, not samples or bytes: 512 requested less 250 queued gives
  // 262. The empty block below adds its full 512, which makes 774.
  EXPECT_EQ(device->getUnderrunCount(), 262);
  EXPECT_EQ(device->getQueuedByteCount(), 0);
  // An empty queue counts the whole block.
  play(512);
  EXPECT_EQ(device->getUnderrunCount(), 774);
}

TEST_F(MediaOutDevice, SilenceWithoutCountingUnlessRunning) {
  device->open(cd.get());
  // The device is open but not started. The callback must then give silence and take nothing, so
  // all 64 samples, 128 bytes, remain queued.
  write(ramp(64));
  std::vector<int16_t> out = play(32);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(device->getUnderrunCount(), 0);
  EXPECT_EQ(device->getQueuedByteCount(), 128);
}

TEST_F(MediaOutDevice, TimeLeavesOutTheInsertedSilence) {
  device->open(cd.get());
  pa->streamTime = 10.0;
  device->start();
  play(441);  // 10 ms of underrun
  pa->streamTime = 10.5;
  // Half a second has passed on the stream clock, but 441 frames at 44100 Hz were silence, and 0.5
  // - 0.01 leaves 0.49.
  EXPECT_NEAR(device->getTime(), 0.49, 1e-9);

  device->pause();
  EXPECT_EQ(device->getStreamState(), AudioStreamPaused);
  EXPECT_FALSE(stream().active);
  // The stream clock runs on during the pause, and the device's time must not follow it.
  pa->streamTime = 20.0;
  EXPECT_NEAR(device->getTime(), 0.49, 1e-9);

  // Start continues from the time reached, queued bytes still there.
  write(ramp(8));
  device->start();
  EXPECT_EQ(device->getQueuedByteCount(), 16);
  pa->streamTime = 20.25;
  // The clock stood at 20.0 on restart, so 0.25 s are added to the 0.49 reached before the pause.
  EXPECT_NEAR(device->getTime(), 0.74, 1e-9);
  std::vector<int16_t> out = play(4);
  EXPECT_EQ(out, ramp(8));
}

TEST_F(MediaOutDevice, StopEmptiesTheQueueAndResetsTheTime) {
  device->open(cd.get());
  pa->streamTime = 1.0;
  device->start();
  // 8192 bytes are queued and the block of 512 frames takes 2048 of them, so stop() has 6144 bytes
  // left to discard.
  write(ramp(4096));
  play(512);
  pa->streamTime = 3.0;
  device->stop();
  EXPECT_EQ(device->getStreamState(), AudioStreamStopped);
  EXPECT_EQ(device->getQueuedByteCount(), 0);
  EXPECT_EQ(device->getTime(), 0.0);
  EXPECT_FALSE(stream().active);
  // Bytes written while stopped wait in the queue.
  write(ramp(4));
  EXPECT_EQ(device->getQueuedByteCount(), 8);
}

TEST_F(MediaOutDevice, VolumeScalesWhatIsPlayed) {
  device->open(cd.get());
  device->start();
  device->setVolume(0.5);
  write({1000, -1000, 7, -7});
  std::vector<int16_t> out = play(2);
  // Halves are cut towards zero on both sides: 3.5 becomes 3 and -3.5 becomes -3.
  EXPECT_EQ(out, (std::vector<int16_t>{500, -500, 3, -3}));
  device->setVolume(1.0);
  write({1001, -1001});
  EXPECT_EQ(play(1), (std::vector<int16_t>{1001, -1001}));
}

TEST_F(MediaOutDevice, FailedCallsLeaveTheStateAsItWas) {
  // An entry in `errors` makes the named PortAudio call fail with that code until the map is
  // cleared, so each step clears it before going on.
  pa->errors["openStream"] = paInvalidDevice;
  EXPECT_THROW(device->open(cd.get()), win32::CPortaudioException);
  EXPECT_FALSE(device->isOpen());
  pa->errors.clear();

  device->open(cd.get());
  pa->errors["startStream"] = paDeviceUnavailable;
  EXPECT_THROW(device->start(), win32::CPortaudioException);
  EXPECT_EQ(device->getStreamState(), AudioStreamStopped);
  pa->errors.clear();

  device->start();
  // pause() goes through abortStream while stop() goes through stopStream, so each needs its own
  // entry to fail.
  pa->errors["abortStream"] = paInternalError;
  EXPECT_THROW(device->pause(), win32::CPortaudioException);
  EXPECT_EQ(device->getStreamState(), AudioStreamRunning);
  pa->errors.clear();

  pa->errors["stopStream"] = paTimedOut;
  write(ramp(4));
  EXPECT_THROW(device->stop(), win32::CPortaudioException);
  EXPECT_EQ(device->getStreamState(), AudioStreamRunning);
  // The queue is emptied only by a stop that succeeds; the four samples written above are still
  // there.
  EXPECT_EQ(device->getQueuedByteCount(), 8);
  pa->errors.clear();

  // Pausing a paused-aborted stream again, or a stopped one, is no error.
  device->stop();
  // Pausing a stopped stream is accepted and moves the state from stopped to paused.
  device->pause();
  EXPECT_EQ(device->getStreamState(), AudioStreamPaused);
}

TEST_F(MediaOutDevice, PauseWithoutAStreamFails) {
  try {
    device->pause();
    FAIL() << "no error";
  } catch (const win32::CPortaudioException& e) {
    EXPECT_EQ(e.getErrorCode(), paBadStreamPtr);
  }
  EXPECT_EQ(device->getStreamState(), AudioStreamStopped);
}

TEST_F(MediaOutDevice, AWriterAndTheAudioThreadLoseAndReorderNothing) {
  device->open(cd.get());
  device->start();
  constexpr int blocks = 400;
  // 300 samples are 150 frames against 256 in a callback, so block borders keep falling inside
  // callbacks and partly read blocks are exercised.
  constexpr size_t perBlock = 300;  // samples; never a whole callback
  std::vector<int16_t> played;
  std::atomic<bool> writing{true};
  FakePortAudio::Stream& s = stream();
  std::thread audio([&] {
    std::vector<int16_t> out(256 * 2);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // `writing` is read first: once it is false, no write can follow, so an empty queue then means
    // that everything was played. The deadline keeps a stuck queue from hanging the test.
    while ((writing || device->getQueuedByteCount() > 0) && std::chrono::steady_clock::now() < deadline) {
      pa->run(s, nullptr, out.data(), 256);
      for (int16_t v : out)
        if (v != 0) played.push_back(v);
    }
  });
  std::vector<int16_t> written;
  for (int b = 0; b < blocks; ++b) {
    std::vector<int16_t> block(perBlock);
    for (int16_t& v : block) {
      // Values run from 1 to 30000 and start over, so none is zero and all fit in 16 bits. A lost
      // or swapped sample breaks the sequence.
      v = static_cast<int16_t>(written.size() % 30000 + 1);
      written.push_back(v);
    }
    write(block);
  }
  writing = false;
  // `played` has no lock, so it may be read only after the thread has ended.
  audio.join();
  EXPECT_EQ(played, written);
}

TEST_F(MediaOutDevice, CloseStopsARunningDevice) {
  device->open(cd.get());
  device->start();
  write(ramp(16));
  // close() is called on a running device without stop(), and must itself reset the state and
  // empty the queue.
  device->close();
  EXPECT_FALSE(device->isOpen());
  EXPECT_EQ(device->getStreamState(), AudioStreamStopped);
  EXPECT_EQ(device->getQueuedByteCount(), 0);
  EXPECT_TRUE(stream().closed);
}

TEST_F(MediaOutDevice, ConstructionRefusesUnmappedHostApis) {
  int oss = pa->addHostApi(paOSS, "OSS");
  int dsp = pa->addDevice("/dev/dsp", oss, 0, 2);
  try {
    makeP<CAudioOutDevice>(pa, pa->getDeviceInfo(dsp), dsp);
    FAIL() << "no error";
  } catch (const CMediaException& e) {
    EXPECT_EQ(e.getMessage(), "Could not get media api from host hostapi");
  }
  // The device at `index` has a mapped host API, so only the absent host information can make this
  // second construction fail.
  pa->missingHostInfo = true;
  try {
    makeP<CAudioOutDevice>(pa, pa->getDeviceInfo(index), index);
    FAIL() << "no error";
  } catch (const CMediaException& e) {
    EXPECT_EQ(e.getMessage(), "Could not retrieve host info");
  }
}

} // namespace veko::media::test

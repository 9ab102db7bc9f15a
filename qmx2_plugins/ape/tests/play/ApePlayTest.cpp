// A WAV encoded to .ape through the exports, then played from start to end
// by the player on a null device whose clock the test steps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qmx2/plugin/IPluginHandler.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IAudioSource.h"
#include "trackwright.h"
#include "trackwright/app/CApp.h"
#include "trackwright/player/CPlayer.h"
#include "veko/base/Cast.h"
#include "veko/media/CNullAudioOutDevice.h"
#include "veko/uri/CURI.h"

namespace {

// Widens unit by unit with no UTF-8 decoding, so the text must be ASCII.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The message comes as a handle the caller owns, so the text is copied out before the handle is
// destroyed. Each UTF-16 unit is cut to its low byte, which keeps ASCII messages readable.
std::string lastError() {
  TRACKWRIGHT_Handle* handle = TRACKWRIGHT_GetLastErrorMessage();
  if (!handle) return "<null>";
  std::string out;
  for (const char16_t* c = TRACKWRIGHT_StringHandle_GetText(handle); c && *c; ++c) out.push_back(static_cast<char>(*c));
  TRACKWRIGHT_Handle_Destroy(handle);
  return out;
}

// Low byte first, the order WAV fields use whatever the machine's own order: 44100 (0xAC44)
// through put32 gives 44 AC 00 00.
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// 16-bit stereo PCM, a 440 Hz sine left and a 660 Hz one right.
std::vector<uint8_t> sinePcm(int32_t rate, double seconds) {
  std::vector<uint8_t> pcm;
  // 7.0 seconds at 44100 Hz make 308700 frames, or 1234800 bytes at 4 bytes a frame.
  const auto frames = static_cast<uint32_t>(seconds * rate);
  for (uint32_t f = 0; f < frames; ++f) {
    // The sine goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined. Both peaks, 12000 and 9000, stay inside the 16-bit range.
    put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * f / rate))));
    put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(9000.0 * std::sin(2.0 * M_PI * 660.0 * f / rate))));
  }
  return pcm;
}

// Writes the 44-byte header for 16-bit stereo PCM and then the samples. Only the rate is variable,
// so pcm must already be in that layout.
void writeWav(const std::filesystem::path& path, int32_t rate, const std::vector<uint8_t>& pcm) {
  std::vector<uint8_t> head;
  head.insert(head.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of
  // the data chunk's header make 36, plus the samples.
  put32(head, 36 + static_cast<uint32_t>(pcm.size()));
  head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(head, 16);
  put16(head, 1);
  put16(head, 2);
  put32(head, static_cast<uint32_t>(rate));
  // Bytes per second: 44100 frames of 4 bytes are 176400.
  put32(head, static_cast<uint32_t>(rate * 4));
  put16(head, 4);
  put16(head, 16);
  head.insert(head.end(), {'d', 'a', 't', 'a'});
  put32(head, static_cast<uint32_t>(pcm.size()));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
}

// The null device on a clock the test steps, keeping every byte written.
class RecordingDevice : public veko::media::CNullAudioOutDevice {
public:
  RecordingDevice() : CNullAudioOutDevice(44100, 2, 2) {}
  // In milliseconds. Atomic because the test's thread steps it while the player's thread may be
  // reading it through now().
  std::atomic<int64_t> clock{1000000};

  // The bytes are recorded before the base class queues them, and the lock is released before the
  // base call, so recordedSize never has to wait for that call.
  void writeSamples(const void* bytes, int32_t count) override {
    {
      std::lock_guard<std::mutex> guard(recordMutex);
      if (bytes && count > 0) {
        auto* begin = static_cast<const uint8_t*>(bytes);
        recorded.insert(recorded.end(), begin, begin + count);
      }
    }
    CNullAudioOutDevice::writeSamples(bytes, count);
  }
  size_t recordedSize() {
    std::lock_guard<std::mutex> guard(recordMutex);
    return recorded.size();
  }
  // Returns a copy and leaves the record as it was.
  std::vector<uint8_t> takeRecorded() {
    std::lock_guard<std::mutex> guard(recordMutex);
    return recorded;
  }

protected:
  int64_t now() override { return clock.load(); }

private:
  std::mutex recordMutex;
  std::vector<uint8_t> recorded;
};

struct Report {
  double duration, position;
  int32_t state;
};
// The callback carries no context argument, so its reports gather at namespace scope, behind a
// lock because the player may call from its own thread.
std::mutex reportsMutex;
std::vector<Report> reports;

void onReport(double duration, double position, int32_t state) {
  std::lock_guard<std::mutex> guard(reportsMutex);
  reports.push_back({duration, position, state});
}

// A copy; the list is emptied only where a test or a playback begins.
std::vector<Report> takeReports() {
  std::lock_guard<std::mutex> guard(reportsMutex);
  return reports;
}

// Starts the library around each test. GoogleTest runs TearDown even after a fatal failure in
// SetUp, so the shutdown and the folder's removal happen either way.
class ApePlay : public ::testing::Test {
protected:
  std::filesystem::path folder;
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    // The process id keeps test processes running side by side out of each other's files.
    folder = std::filesystem::temp_directory_path() / ("apeplay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
      // The list outlives a single test, so reports of an earlier one are dropped here.
      std::lock_guard<std::mutex> guard(reportsMutex);
      reports.clear();
    }
    ASSERT_EQ(0, TRACKWRIGHT_InitStartup()) << lastError();
  }
  void TearDown() override {
    TRACKWRIGHT_DeInitAll();
    std::filesystem::remove_all(folder);
  }
  std::string fileUri(const std::string& name) { return "file://" + (folder / name).string(); }
};

// Plays the player from start to end-of-source on the device: the clock
// moves a second at a time, only while the player keeps more than that
// queued (or has queued its closing silence), so it never runs past samples
// still to come. Checks the end and the bytes played: the PCM, then silence.
void playToEnd(trackwright::CPlayer& player, RecordingDevice& device, const std::vector<uint8_t>& pcm, double seconds) {
  {
    std::lock_guard<std::mutex> guard(reportsMutex);
    reports.clear();
  }
  EXPECT_NEAR(seconds, player.getDuration(), 0.001);
  // Set before play, or the first reports of the playing state could be missed.
  player.setCallback(&onReport);
  player.play();
  ASSERT_EQ(trackwright::PlayerPlaying, player.getState());
  // Five seconds of closing silence at 4 bytes a frame are 882000 bytes, so a 7 second file should
  // leave 2116800 bytes on the device.
  const size_t silenceBytes = 5 * 44100 * 4;
  // Measured in real time, unlike the device's clock, so a stuck player fails the test instead of
  // hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (player.hasThread() && std::chrono::steady_clock::now() < deadline) {
    // Below the refill mark the clock waits for the player to write more. Once the PCM and all the
    // silence are recorded no more is due, so the clock must move even with a short queue, or the
    // queue would never drain.
    if (device.getQueuedByteCount() >= player.getRefillThreshold() ||
        device.recordedSize() >= pcm.size() + silenceBytes)
      device.clock += 1000;
    std::this_thread::yield();
  }
  ASSERT_FALSE(player.hasThread()) << "the player did not reach the end";
  EXPECT_EQ("", player.getThreadError().toStdString());
  EXPECT_EQ(trackwright::PlayerStopped, player.getState());
  EXPECT_FALSE(device.isOpen());

  // The player's thread has ended by now, so the record is complete.
  std::vector<uint8_t> played = device.takeRecorded();
  // Fatal on a mismatch, since the comparisons below index played by the size of pcm and would run
  // past a shorter record.
  ASSERT_EQ(pcm.size() + silenceBytes, played.size());
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), played.begin())) << "the samples played are not the file's";
  EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(pcm.size()), played.end(),
                          [](uint8_t b) { return b == 0; }));

  std::vector<Report> seen = takeReports();
  ASSERT_FALSE(seen.empty());
  // The last report must be state 2 with the position back at zero and the duration still known.
  EXPECT_EQ(2, seen.back().state);
  EXPECT_EQ(0.0, seen.back().position);
  EXPECT_NEAR(seconds, seen.back().duration, 0.001);
  // Reports may come in any number, so it is enough that one of them carried state 0, the playing
  // one.
  bool playingSeen = false;
  for (const Report& r : seen) playingSeen |= r.state == 0;
  EXPECT_TRUE(playingSeen);
}

// Encodes a known sine to out.ape before each test and keeps the PCM, so playback can be compared
// with it byte for byte.
class ApePlayEncoded : public ApePlay {
protected:
  // Two file frames of the encoder, more than the player's refill mark.
  const double seconds = 7.0;
  std::vector<uint8_t> pcm;
  veko::P<veko::IURI> apeUri;
  void SetUp() override {
    ApePlay::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
    // checked for here.
    if (HasFatalFailure()) return;
    pcm = sinePcm(44100, seconds);
    writeWav(folder / "in.wav", 44100, pcm);
    std::u16string wav = wide(fileUri("in.wav")), ape = wide(fileUri("out.ape"));
    TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(wav.c_str(), 44100, 2, 2, 0);
    ASSERT_TRUE(source) << lastError();
    TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(ape.c_str(), 44100, 2, 2, 0.0, 0, 0, 0);
    ASSERT_TRUE(format) << lastError();
    TRACKWRIGHT_Handle* encoder = TRACKWRIGHT_CreateAudioEncoder(source, format);
    ASSERT_TRUE(encoder) << lastError();
    // Not fatal, so the handles are still destroyed when encoding fails. They go in reverse order
    // of creation, the encoder before the format and source it was made from.
    EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(encoder)) << lastError();
    for (TRACKWRIGHT_Handle* h : {encoder, format, source}) TRACKWRIGHT_Handle_Destroy(h);
    ASSERT_TRUE(std::filesystem::exists(folder / "out.ape"));
    ASSERT_LT(std::filesystem::file_size(folder / "out.ape"), pcm.size());
    // Written by qmx2_ape's encoder: the descriptor's magic and version 3.99.
    std::ifstream in(folder / "out.ape", std::ios::binary);
    // Four bytes of magic and a little-endian version: 3990 is 0x0F96, stored as 96 0F. The zero
    // fill makes a file that is too short fail the comparison.
    char head[6] = {};
    in.read(head, 6);
    ASSERT_EQ(std::string("MAC "), std::string(head, 4));
    EXPECT_EQ(3990, static_cast<uint8_t>(head[4]) | static_cast<uint8_t>(head[5]) << 8);
    apeUri = veko::CURI::create(veko::String::fromUTF8(fileUri("out.ape").c_str()));
  }
};

// The host's road: the player opens the URI through the framework's read
// list (where the FFmpeg plug-in comes before qmx2_ape).
TEST_F(ApePlayEncoded, PlaysThroughAPlayerOfTheUri) {
  // Declared before the player, so the device is destroyed after it.
  auto device = veko::makeP<RecordingDevice>();
  auto player = veko::makeP<trackwright::CPlayer>(apeUri.get(), device.get());
  playToEnd(*player, *device, pcm, seconds);
}

// The same file from qmx2_ape's own source, as the framework loaded it.
TEST_F(ApePlayEncoded, PlaysThroughAPlayerOfTheApePluginsSource) {
  veko::P<qmx2::common::IPluginHandler> handler = trackwright::currentApp()->getReadPluginHandler();
  ASSERT_TRUE(handler);
  veko::P<qmx2::common::IQMXPlugin> ape;
  // Stops at the first plug-in of that name; the order in the list does not matter.
  for (int32_t i = 0; i < handler->getPluginCount() && !ape; ++i) {
    veko::P<qmx2::common::IQMXPlugin> plugin = handler->getPlugin(i);
    if (plugin && plugin->getPluginName().toStdString() == "qmx2_ape") ape = plugin;
  }
  ASSERT_TRUE(ape) << "qmx2_ape is not loaded";
  qmx2::common::IQMXPlugin::SSourceParams params{};
  params.size = sizeof params;
  // The same rate, channels and width as the PCM and the device, so nothing needs converting and
  // the bytes can match exactly.
  params.sampleRate = 44100;
  params.channelCount = 2;
  params.bytesPerSample = 2;
  veko::P<qmx2::common::ISource> opened = ape->tryCreateSource(apeUri.get(), 2, false, &params);
  ASSERT_TRUE(opened);
  veko::P<qmx2::common::IAudioSource> source = veko::castTo<qmx2::common::IAudioSource>(opened.get());
  ASSERT_TRUE(source);
  // Proves that the source is the plug-in's own before it is played.
  EXPECT_EQ("qmx2_ape", source->getPluginName().toStdString());
  auto device = veko::makeP<RecordingDevice>();
  auto player = veko::makeP<trackwright::CPlayer>(source.get(), device.get());
  playToEnd(*player, *device, pcm, seconds);
}

} // namespace

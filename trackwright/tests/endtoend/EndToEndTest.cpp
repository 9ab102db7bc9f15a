// The library as a host drives it: only the exports of the shared library,
// with the real boxed plug-ins and slave of the program folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/HostRoad.h"
#include "trackwright.h"

namespace {
using namespace hostroad;

struct Case {
  const char* name;
  int32_t wavRate, wavChannels;
  int32_t readRate, readChannels;  // what the source is asked to deliver
};

TEST_F(EndToEnd, WavEncodedToFlacReopensWithItsDuration) {
  const double seconds = 2.5;
  // A file read in its own format; one that the plug-in converts to the
  // writer's format; one read at 32000 Hz mono, which the encoder converts.
  const Case cases[] = {{"same", 44100, 2, 44100, 2}, {"plugin", 22050, 1, 44100, 2}, {"encoder", 22050, 1, 32000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string base = c.name;
    writeSineWav(folder / (base + ".wav"), c.wavRate, c.wavChannels, seconds);
    std::u16string wav = fileUri(base + ".wav"), flac = fileUri(base + ".flac");

    TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(wav.c_str(), c.readRate, c.readChannels, 2, 0);
    ASSERT_NE(nullptr, source) << lastError();
    TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(flac.c_str(), 44100, 2, 2, 0.0, 0, 0, 0);
    ASSERT_NE(nullptr, format) << lastError();
    TRACKWRIGHT_Handle* encoder = TRACKWRIGHT_CreateAudioEncoder(source, format);
    ASSERT_NE(nullptr, encoder) << lastError();
    EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(encoder)) << lastError();
    for (TRACKWRIGHT_Handle* h : {encoder, format, source}) TRACKWRIGHT_Handle_Destroy(h);

    ASSERT_TRUE(std::filesystem::exists(folder / (base + ".flac")));
    TRACKWRIGHT_Handle* back = TRACKWRIGHT_CreateAudioSourceFromURI(flac.c_str(), 44100, 2, 2, 0);
    ASSERT_NE(nullptr, back) << lastError();
    EXPECT_EQ(0, TRACKWRIGHT_AudioSource_Open(back)) << lastError();
    EXPECT_NEAR(seconds, TRACKWRIGHT_AudioSource_GetDuration(back), 0.05);
    TRACKWRIGHT_AudioSource_Close(back);
    TRACKWRIGHT_Handle_Destroy(back);
  }
}

// Runs the example host with the arguments; its exit code and its stdout.
std::pair<int, std::string> runHost(const std::string& arguments) {
  std::string command = std::string(TRACKWRIGHT_HOST) + " " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The host as a user runs it: encode a WAV to FLAC, tag it, print its tags,
// play it (on the null device where the machine has no output device).
TEST_F(EndToEnd, HostEncodesTagsAndPlaysAGeneratedWav) {
  writeSineWav(folder / "in put.wav", 44100, 2, 1.0);
  const std::string wav = "'" + (folder / "in put.wav").string() + "'";
  const std::string flac = "'" + (folder / "out.flac").string() + "'";
  auto encoded = runHost("encode " + wav + " " + flac);
  EXPECT_EQ(0, encoded.first) << encoded.second;
  ASSERT_TRUE(std::filesystem::exists(folder / "out.flac"));

  auto tagged = runHost("tags " + flac + " title=Sine 'artist=The Host' track=3 year=2024");
  EXPECT_EQ(0, tagged.first);
  auto printed = runHost("tags " + flac);
  EXPECT_EQ(0, printed.first);
  EXPECT_EQ("title: Sine\nartist: The Host\nalbum: \nalbumartist: \ntrack: 3\nyear: 2024\ngenre: \ncomment: \n"
            "pictures: 0\n",
            printed.second);
  auto unknown = runHost("tags " + flac + " tempo=3");
  EXPECT_EQ(2, unknown.first);  // a usage error

  // The tags did not disturb the audio: the library reads it back.
  std::u16string uri = fileUri("out.flac");
  TRACKWRIGHT_Handle* back = TRACKWRIGHT_CreateAudioSourceFromURI(uri.c_str(), 44100, 2, 2, 0);
  ASSERT_NE(nullptr, back) << lastError();
  EXPECT_NEAR(1.0, TRACKWRIGHT_AudioSource_GetDuration(back), 0.05);
  TRACKWRIGHT_Handle_Destroy(back);

  auto played = runHost("play " + flac);
  EXPECT_EQ(0, played.first);
  EXPECT_EQ("stopped\n", played.second);
}

// The reports of a player over a URI, as a host receives them.
namespace uriplayer {
std::mutex lock;
std::vector<std::chrono::steady_clock::time_point> playing;
int64_t playingCount = 0;
std::atomic<bool> ended{false};

void onReport(double, double, int32_t state) {
  if (state == 2) {
    ended = true;
    return;
  }
  std::lock_guard<std::mutex> guard(lock);
  ++playingCount;
  // Enough to see the pace; a flood is counted, not kept.
  if (playing.size() < 100000) playing.push_back(std::chrono::steady_clock::now());
}
} // namespace uriplayer

// A player of a URI keeps the pace of its reports to the end: also in its
// last second, when the source is played out and its closing silence
// (less than the refill threshold) is queued.
TEST_F(EndToEnd, PlayerOfAUriReportsAtItsPaceToTheEnd) {
  using namespace std::chrono;
  writeSineWav(folder / "one.wav", 44100, 2, 1.0);
  std::u16string uri = fileUri("one.wav");
  TRACKWRIGHT_Handle* player = TRACKWRIGHT_CreatePlayerFromURI(uri.c_str());
  ASSERT_NE(nullptr, player) << lastError();
  TRACKWRIGHT_Player_SetCallback(player, &uriplayer::onReport);
  ASSERT_EQ(0, TRACKWRIGHT_Player_Play(player)) << lastError();
  const auto deadline = steady_clock::now() + seconds(120);
  while (!uriplayer::ended && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(10));
  EXPECT_TRUE(uriplayer::ended.load());
  TRACKWRIGHT_Player_Stop(player);
  TRACKWRIGHT_Handle_Destroy(player);

  std::lock_guard<std::mutex> guard(uriplayer::lock);
  const std::vector<steady_clock::time_point>& at = uriplayer::playing;
  ASSERT_FALSE(at.empty());
  // The most reports in any second of the run: a report after each chunk
  // (about eleven of them, the silence and the first passes at the start),
  // then one each 100 ms pass.
  size_t most = 0;
  for (size_t first = 0, last = 0; last < at.size(); ++last) {
    while (at[last] - at[first] > seconds(1)) ++first;
    most = std::max(most, last - first + 1);
  }
  EXPECT_LE(most, 60u) << uriplayer::playingCount << " playing reports in "
                       << duration_cast<milliseconds>(at.back() - at.front()).count() << " ms";
}

} // namespace

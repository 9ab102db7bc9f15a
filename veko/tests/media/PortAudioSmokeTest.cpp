#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "veko/containers/IArray.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/IAudioOutDevice.h"
#include "veko/media/ISystem.h"

namespace veko::media::test {

namespace {

// Makes ALSA's default device its null plugin for this process, so that a
// machine without a sound card still lists a device; a machine whose
// environment already names an ALSA configuration keeps it.
std::filesystem::path useAlsaNullDevice() {
  const char* systemConfig = "/usr/share/alsa/alsa.conf";
  if (std::getenv("ALSA_CONFIG_PATH") || !std::filesystem::exists(systemConfig)) return {};
  std::filesystem::path extra =
      std::filesystem::temp_directory_path() / ("brindlex-alsa-null-" + std::to_string(getpid()) + ".conf");
  std::ofstream(extra) << "pcm.!default { type null }\n";
  std::string path = std::string(systemConfig) + ":" + extra.string();
  setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
  return extra;
}

// Removes the configuration file when the test ends.
struct RemoveFile {
  std::filesystem::path path;
  ~RemoveFile() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove(path, ignored);
  }
};

} // namespace

TEST(MediaPortAudioSmoke, PlaysOneSecondOnAlsasNullDevice) {
  RemoveFile config{useAlsaNullDevice()};
  P<ISystem> system = getAudioSystem();
  P<IArray> outputs = system->getOutputDevices();
  if (outputs->isEmpty()) GTEST_SKIP() << "PortAudio lists no output device";

  P<IAudioOutDevice> device;
  for (int32_t i = 0; i < outputs->getCount() && !device; ++i) {
    auto* candidate = dynamic_cast<IAudioOutDevice*>(outputs->getAt(i));
    if (candidate && candidate->getName() == "default") device = candidate;
  }
  // Probing is left out: ALSA's null device offers 128 channels, and its
  // 6656 format queries take minutes under the address sanitizer.
  if (!device) device = dynamic_cast<IAudioOutDevice*>(outputs->getAt(0));
  ASSERT_TRUE(device);

  P<CAudioFormat> format = CAudioFormat::create(44100, 16, 2);
  device->open(format.get());
  ASSERT_TRUE(device->isOpen());
  std::vector<int16_t> second(44100 * 2);
  for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<int16_t>((i % 200) * 100 - 10000);
  device->writeSamples(second.data(), static_cast<int32_t>(second.size() * sizeof(int16_t)));
  device->start();
  EXPECT_EQ(device->getStreamState(), AudioStreamRunning);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (device->getQueuedByteCount() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(device->getQueuedByteCount(), 0);
  device->stop();
  device->close();
  EXPECT_FALSE(device->isOpen());
}

} // namespace veko::media::test

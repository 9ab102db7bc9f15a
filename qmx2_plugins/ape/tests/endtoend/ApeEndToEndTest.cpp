// A host's road through the main library's exports: a WAV encoded to .ape
// by the encoder export and read back by qmx2_ape through the boxed slave.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "trackwright.h"

namespace {

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string takeText(TRACKWRIGHT_Handle* handle) {
  if (!handle) return "<null>";
  std::string out;
  for (const char16_t* c = TRACKWRIGHT_StringHandle_GetText(handle); c && *c; ++c) out.push_back(static_cast<char>(*c));
  TRACKWRIGHT_Handle_Destroy(handle);
  return out;
}

std::string lastError() { return takeText(TRACKWRIGHT_GetLastErrorMessage()); }

void put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// A 16-bit PCM WAV of a 440 Hz sine.
void writeSineWav(const std::filesystem::path& path, int32_t rate, int32_t channels, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);
  put16(out, static_cast<uint16_t>(channels));
  put32(out, static_cast<uint32_t>(rate));
  put32(out, static_cast<uint32_t>(rate * channels * 2));
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (uint32_t f = 0; f < frames; ++f) {
    auto v = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * f / rate));
    for (int32_t c = 0; c < channels; ++c) put16(out, static_cast<uint16_t>(v));
  }
}

class EndToEnd : public ::testing::Test {
protected:
  std::filesystem::path folder;
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    folder = std::filesystem::temp_directory_path() /
             ("apeendtoend-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    ASSERT_EQ(0, TRACKWRIGHT_InitStartup()) << lastError();
  }
  void TearDown() override {
    TRACKWRIGHT_DeInitAll();
    std::filesystem::remove_all(folder);
  }
  std::u16string fileUri(const std::string& name) { return wide("file://" + (folder / name).string()); }
};

TEST_F(EndToEnd, WavEncodedToApeReopensWithItsDuration) {
  const double seconds = 7.0;
  writeSineWav(folder / "in.wav", 44100, 2, seconds);
  std::u16string wav = fileUri("in.wav"), ape = fileUri("out.ape");
  TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(wav.c_str(), 44100, 2, 2, 0);
  ASSERT_TRUE(source) << lastError();
  TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(ape.c_str(), 44100, 2, 2, 0.0, 0, 0, 0);
  ASSERT_TRUE(format) << lastError();
  TRACKWRIGHT_Handle* encoder = TRACKWRIGHT_CreateAudioEncoder(source, format);
  ASSERT_TRUE(encoder) << lastError();
  EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(encoder)) << lastError();
  for (TRACKWRIGHT_Handle* h : {encoder, format, source}) TRACKWRIGHT_Handle_Destroy(h);
  ASSERT_TRUE(std::filesystem::exists(folder / "out.ape"));
  // Lossless and compressed: smaller than the WAV.
  EXPECT_LT(std::filesystem::file_size(folder / "out.ape"), std::filesystem::file_size(folder / "in.wav"));
  TRACKWRIGHT_Handle* back = TRACKWRIGHT_CreateAudioSourceFromURI(ape.c_str(), 44100, 2, 2, 0);
  ASSERT_TRUE(back) << lastError();
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_Open(back)) << lastError();
  EXPECT_NEAR(seconds, TRACKWRIGHT_AudioSource_GetDuration(back), 0.05);
  TRACKWRIGHT_AudioSource_Close(back);
  TRACKWRIGHT_Handle_Destroy(back);
}

} // namespace

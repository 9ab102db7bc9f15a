// What the end-to-end tests share: a host's helpers over the public C
// header only, and a fixture that starts the library with the program
// folder's real plug-ins and slave and gives each test a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "trackwright.h"

namespace hostroad {


inline std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

inline std::string takeText(TRACKWRIGHT_Handle* handle) {
  if (!handle) return "<null>";
  std::string out;
  for (const char16_t* c = TRACKWRIGHT_StringHandle_GetText(handle); c && *c; ++c) out.push_back(static_cast<char>(*c));
  TRACKWRIGHT_Handle_Destroy(handle);
  return out;
}

inline std::string lastError() { return takeText(TRACKWRIGHT_GetLastErrorMessage()); }

inline void put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
inline void put32(std::ofstream& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// The RIFF and format chunks and the data chunk's header of a PCM WAVE.
inline void writePcmHeader(std::ofstream& out, int32_t rate, int32_t channels, int32_t bits, uint32_t frames) {
  const int32_t bytes = bits / 8;
  const uint32_t dataBytes = frames * static_cast<uint32_t>(channels * bytes);
  out.write("RIFF", 4);
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);
  put16(out, static_cast<uint16_t>(channels));
  put32(out, static_cast<uint32_t>(rate));
  put32(out, static_cast<uint32_t>(rate * channels * bytes));
  put16(out, static_cast<uint16_t>(channels * bytes));
  put16(out, static_cast<uint16_t>(bits));
  out.write("data", 4);
  put32(out, dataBytes);
}

// A 16-bit PCM WAV of a 440 Hz sine.
inline void writeSineWav(const std::filesystem::path& path, int32_t rate, int32_t channels, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  writePcmHeader(out, rate, channels, 16, frames);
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
             (std::string(program_invocation_short_name) + "-" + std::to_string(::getpid()) + "-" +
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

} // namespace hostroad

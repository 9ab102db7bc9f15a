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

#include "support/HostRoad.h"
#include "trackwright.h"

namespace {
using namespace hostroad;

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

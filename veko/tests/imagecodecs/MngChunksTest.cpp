#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagecodecs/CodecTestSupport.h"
#include "veko/gui/format/mng/MngChunks.h"

namespace veko::gui::format::mng {
namespace {

using test::Bytes;

// The file with header byte `at` (counted from the header's data) set to
// `value`; the check reads headers only, so the CRC may be stale.
Bytes withHeaderByte(Bytes file, size_t at, uint8_t value) {
  file[8 + 8 + at] = value;
  return file;
}

// Only files whose pixels libmng stores as the display shows them take
// libmng's store: a wrong yes loses a colour correction or reads samples of
// another size.
TEST(MngChunks, OnlyPlainRgba8StillsAreTakenFromTheStore) {
  const Bytes png = test::makePng(5, 3, test::solidRgba(5, 3, 9));
  const Bytes jng = test::makeJng(5, 3, test::solidRgba(5, 3, 9));
  const Bytes gamma = {0, 0, 0xB1, 0x8F};
  struct {
    const char* what;
    Bytes file;
    bool plain;
  } cases[] = {
      {"PNG RGBA 8", png, true},
      {"PNG with sRGB", test::withChunkAfterHeader(png, "sRGB", {0}), true},
      {"PNG with gAMA", test::withChunkAfterHeader(png, "gAMA", gamma), false},
      {"PNG with iCCP", test::withChunkAfterHeader(png, "iCCP", {'p', 0, 0}), false},
      {"PNG with cHRM", test::withChunkAfterHeader(png, "cHRM", Bytes(32, 1)), false},
      {"PNG RGBA 16", withHeaderByte(png, 8, 16), false},
      {"PNG RGB 8", withHeaderByte(png, 9, 2), false},
      {"JNG colour and JPEG alpha", jng, true},
      {"JNG with sRGB", test::withChunkAfterHeader(jng, "sRGB", {0}), true},
      {"JNG with gAMA", test::withChunkAfterHeader(jng, "gAMA", gamma), false},
      {"JNG with iCCP", test::withChunkAfterHeader(jng, "iCCP", {'p', 0, 0}), false},
      {"JNG with cHRM", test::withChunkAfterHeader(jng, "cHRM", Bytes(32, 1)), false},
      {"JNG colour without alpha", withHeaderByte(jng, 8, 10), false},
      {"JNG grey with alpha", withHeaderByte(jng, 8, 12), false},
      {"JNG 12-bit colour", withHeaderByte(jng, 9, 12), false},
      {"JNG progressive", withHeaderByte(jng, 11, 8), false},
      {"JNG 16-bit alpha", withHeaderByte(jng, 12, 16), false},
      {"JNG alpha in IDAT", withHeaderByte(jng, 13, 0), false},
      {"MNG", test::makeMng(5, 3, 1, 100), false},
      {"a JNG header alone", Bytes(jng.begin(), jng.begin() + 8 + 12 + 15), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(isPlainRgba8Still(c.file.data(), c.file.size(), width, height), c.plain);
    if (c.plain) {
      EXPECT_EQ(width, 5u);
      EXPECT_EQ(height, 3u);
    }
  }
}

} // namespace
} // namespace veko::gui::format::mng

/*
 * Builds ICO and PNG files in memory and checks what decodeIconFile makes of them, from the choice
 * of entry through colours and transparency to a null image for broken input. The files come from
 * the builders in IconTestSupport.h, and the malformed ones are good files with a few bytes cut or
 * overwritten. The last test goes through the theme lookup and the system image list instead, with
 * the XDG data folders pointed at a temporary folder while it runs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "IconTestSupport.h"
#include "veko/system/IIconFactory.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/win32/icons/IconImages.h"
#include "veko/win32/icons/IconTheme.h"
#include "veko/win32/icons/IconURIs.h"
#include "veko/win32/icons/SystemImageList.h"

namespace veko::test {

using namespace win32;

namespace {

// Width and height of 0 set no wanted size: the image comes back as large as the entry chosen.
P<gui::IRGBAImage> decode(const Bytes& bytes, int32_t w = 0, int32_t h = 0) {
  return decodeIconFile(bytes.data(), bytes.size(), w, h);
}

// Agrees with palette2 below: an even x + y is index 0, blue, and an odd one index 1, red. The
// palette's top byte is 0, so the full alpha expected here has to come from the mask.
uint32_t checker(int x, int y) { return (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu; }

} // namespace

TEST(IcoFiles, EveryBitDepthWithItsMask) {
  // A 5 x 3 image (rows padded) whose mask clears the last column.
  auto masked = [](int x, int) { return x == 4; };
  std::vector<uint32_t> palette2 = {0x000000FFu, 0x00FF0000u};
  std::vector<uint32_t> palette16(16, 0);
  palette16[3] = 0x0000FF00u;
  palette16[9] = 0x00123456u;
  std::vector<uint32_t> palette256(256, 0);
  palette256[200] = 0x00ABCDEFu;
  palette256[7] = 0x00010203u;
  struct Case {
    int bpp;
    std::vector<uint32_t> palette;
    std::function<uint32_t(int, int)> pixel;
    std::function<uint32_t(int, int)> expected;
  } cases[] = {
      {1, palette2, [](int x, int y) { return static_cast<uint32_t>((x + y) % 2); }, checker},
      {4, palette16, [](int x, int) { return x % 2 ? 9u : 3u; },
       [](int x, int) { return x % 2 ? 0xFF123456u : 0xFF00FF00u; }},
      {8, palette256, [](int, int y) { return y ? 200u : 7u; },
       [](int, int y) { return y ? 0xFFABCDEFu : 0xFF010203u; }},
      {24, {}, [](int x, int y) { return 0x00100000u * x + 0x100u * y + 1; },
       [](int x, int y) { return 0xFF000000u | (0x00100000u * x + 0x100u * y + 1); }},
  };
  // At 5 pixels the padded colour rows take 4, 4, 8 and 16 bytes for 1, 4, 8 and 24 bits, so a
  // reader that skips the padding goes wrong from its second row. The 8-bit case colours row 0
  // differently from the others, which shows rows read in the wrong vertical order.
  for (const Case& c : cases) {
    Bytes file = icoFile({{5, 3, c.bpp, iconBitmap(5, 3, c.bpp, c.palette, c.pixel, masked)}});
    P<gui::IRGBAImage> image = decode(file);
    ASSERT_TRUE(image) << c.bpp;
    ASSERT_EQ(image->getWidth(), 5);
    ASSERT_EQ(image->getHeight(), 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(image->getPixel(x, y), c.expected(x, y)) << c.bpp << " " << x << "," << y;
      // Just the alpha is checked, leaving the colour under a masked pixel open.
      EXPECT_EQ(image->getPixel(4, y) >> 24, 0u) << c.bpp << " masked";
    }
  }
}

TEST(IcoFiles, ThirtyTwoBitsKeepTheirAlphaOrFallBackToTheMask) {
  // One pixel with alpha above 0 is enough for the alpha channel to count, so the second pixel
  // stays transparent though no mask says so.
  auto pixel = [](int x, int) { return x == 0 ? 0x80FFFFFFu : 0x00FFFFFFu; };
  P<gui::IRGBAImage> withAlpha =
      decode(icoFile({{2, 1, 32, iconBitmap(2, 1, 32, {}, pixel, [](int, int) { return false; }, false)}}));
  ASSERT_TRUE(withAlpha) << "a 32-bit entry may come without its mask";
  EXPECT_EQ(withAlpha->getPixel(0, 0), 0x80FFFFFFu);
  EXPECT_EQ(withAlpha->getPixel(1, 0), 0x00FFFFFFu);
  // No alpha at all: the mask decides.
  P<gui::IRGBAImage> noAlpha = decode(icoFile({{2, 1, 32, iconBitmap(2, 1, 32, {}, [](int, int) { return 0x00445566u; },
                                                                     [](int x, int) { return x == 1; })}}));
  ASSERT_TRUE(noAlpha);
  EXPECT_EQ(noAlpha->getPixel(0, 0), 0xFF445566u);
  EXPECT_EQ(noAlpha->getPixel(1, 0) >> 24, 0u);
}

TEST(IcoFiles, EntryNearestTheSizeWinsAndIsScaled) {
  Bytes file = icoFile({solidEntry(16, 0xFF111111u), solidEntry(32, 0xFF222222u), solidEntry(48, 0xFF333333u)});
  // 40 lies as near 32 as 48: the larger entry wins.
  struct Case {
    int32_t size;
    uint32_t colour;
  } cases[] = {{16, 0xFF111111u}, {20, 0xFF111111u}, {32, 0xFF222222u}, {38, 0xFF222222u},
               {40, 0xFF333333u}, {64, 0xFF333333u}, {0, 0xFF333333u}};
  // 20 is 4 from 16 and 12 from 32, so the 16 entry is scaled up; 38 is 6 from 32 and 10 from 48,
  // so the 32 entry is. 64 lies beyond the largest, and 0 takes the largest at its own 48.
  for (const Case& c : cases) {
    P<gui::IRGBAImage> image = decode(file, c.size, c.size);
    ASSERT_TRUE(image) << c.size;
    EXPECT_EQ(image->getWidth(), c.size ? c.size : 48) << c.size;
    EXPECT_EQ(image->getPixel(image->getWidth() / 2, 0), c.colour) << c.size;
  }
}

TEST(IcoFiles, PngFilesAndPngEntries) {
  // The same PNG comes once bare and once as an ICO entry, and both ways must give the same
  // pixels.
  for (const Bytes& file : {smallPng(), icoFile({{3, 2, 32, smallPng()}})}) {
    P<gui::IRGBAImage> image = decode(file);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 3);
    ASSERT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->getPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->getPixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(image->getPixel(2, 0), 0x800000FFu);
    EXPECT_EQ(image->getPixel(0, 1) >> 24, 0u);
    EXPECT_EQ(image->getPixel(1, 1), 0xFF102030u);
    EXPECT_EQ(image->getPixel(2, 1), 0xFFC86432u);
  }
}

TEST(IcoFiles, MalformedOrOversizeFilesGiveNothing) {
  Bytes good = icoFile({solidEntry(16, 0xFF000000u)});
  // The directory ends at 6 + 16 = 22 bytes, so 12 bytes stop inside its one entry.
  Bytes cutDirectory(good.begin(), good.begin() + 12);
  // The mask is the last 64 bytes and a 32-bit entry may lack it, so the cut of 200 must reach
  // into the colour rows: it takes 136 bytes of them.
  Bytes cutPixels(good.begin(), good.end() - 200);
  Bytes badOffset = good;
  // Bytes 18 to 21 hold the offset, 22 in the good file. It becomes 0xFFFF, while the file has
  // 1150 bytes.
  badOffset[18] = 0xFF;  // the entry's offset beyond the file
  badOffset[19] = 0xFF;
  Bytes cursor = good;
  // Bytes 2 and 3 are the file type: 1 is an icon, 2 a cursor.
  cursor[2] = 2;
  // The directory's 0 x 0 stands for 256 x 256, so the excessive size is found in the bitmap's own
  // header.
  Bytes huge = icoFile({{0, 0, 32, iconBitmap(1, 1, 32, {}, [](int, int) { return 0u; }, [](int, int) { return false; })}});
  huge[6 + 16 + 4] = 0x00;  // the bitmap's width: 0x10000
  huge[6 + 16 + 6] = 0x01;
  Bytes pngCut = smallPng();
  pngCut.resize(40);
  Bytes hugePng = smallPng();
  hugePng[18] = 0x40;  // width 0x400003
  for (const Bytes& file : {cutDirectory, cutPixels, badOffset, cursor, huge, pngCut, hugePng, Bytes{}, Bytes(6, 0)}) {
    EXPECT_FALSE(decode(file, 16, 16)) << file.size();
  }
}

class ThemeIcons : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from an empty one, so that TearDown can unset
      // it again instead of leaving it as an empty string.
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", temp.path("home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", temp.path("share").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  TempFolder temp;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(ThemeIcons, SystemImageListUsesTheThemesPngAndFallsBackToItsOwn) {
  // The random tail of the temporary folder's name goes into the icon's name, which keeps it from
  // matching an icon installed on the machine.
  std::string name = "veko-test-" + temp.folder.filename().string();
  temp.write("share/icons/hicolor/32x32/mimetypes/" + name + ".png", smallPng());
  EXPECT_EQ(findThemeIcon(String::fromUTF8(name), 16).toStdString(),
            temp.path("share/icons/hicolor/32x32/mimetypes/" + name + ".png").string())
      << "the nearest size, larger first";
  int32_t index = getSystemIconIndex(String::fromUTF8(name));
  // Asking again for the same name must give the same index, not a second entry.
  EXPECT_EQ(getSystemIconIndex(String::fromUTF8(name)), index);
  P<IIcon> icon = getIconFactory()->loadIcon(*makeSystemIconURI(index), 16, 16);
  P<gui::IRGBAImage> image = imageOf(icon);
  ASSERT_EQ(image->getWidth(), 16);
  EXPECT_EQ(image->getPixel(0, 0), 0xFFFF0000u) << "scaled from the theme's PNG";

  // An unknown name still gets an index that loads, so callers have an icon to show.
  int32_t missing = getSystemIconIndex(String::fromUTF8(name + "-missing"));
  P<IIcon> builtin = getIconFactory()->loadIcon(*makeSystemIconURI(missing), 16, 16);
  EXPECT_EQ(sizeOf(*builtin), std::make_pair(16, 16));
}

} // namespace veko::test

/*
 * Checks the mosaic generator through its rendered pixels and the tile list it leaves behind. Most
 * tests render with a fixed seed and compare whole images, which works because pictures, size,
 * brightness and seed together decide each pixel. Where a test needs to know the position of a
 * tile or the picture in it, it keeps the generator and reads its tiles after generate(), since
 * they describe the latest mosaic. Some images are also saved as screenshots.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "ced/mosaic/CMosaikGenerator.h"
#include "mosaic/MosaicTestSupport.h"
#include "support/WxScreenshot.h"

namespace {

using ced::CMosaikGenerator;
using mosaic_test::allWhite;
using mosaic_test::colouredPictures;
using mosaic_test::pointers;
using mosaic_test::samePixels;
using mosaic_test::solid;

// Each call uses a generator of its own, so two results can differ only through the arguments and
// never through state left by an earlier mosaic.
wxImage mosaicOf(const std::vector<const wxBitmap*>& pictures, uint32_t seed, int size = 200, uint8_t brightness = 40) {
  CMosaikGenerator generator(size, brightness);
  generator.setSeed(seed);
  return generator.generate(pictures).ConvertToImage();
}

TEST(MosaicGenerator, SamePicturesSizeAndSeedGiveSamePixels) {
  const std::vector<wxBitmap> pictures = colouredPictures(5);
  const wxImage first = mosaicOf(pointers(pictures), 77);
  EXPECT_TRUE(samePixels(first, mosaicOf(pointers(pictures), 77)));
  EXPECT_FALSE(samePixels(first, mosaicOf(pointers(pictures), 78)));
  wxtest::saveScreenshot(first, "mosaic-generator-200");
}

// Three pictures with seed 0 must equal the same pictures with seed 3. The comparison with seed 4
// shows that the seed matters for these pictures at all.
TEST(MosaicGenerator, SeedZeroTakesThePictureCount) {
  const std::vector<wxBitmap> pictures = colouredPictures(3);
  EXPECT_TRUE(samePixels(mosaicOf(pointers(pictures), 0), mosaicOf(pointers(pictures), 3)));
  EXPECT_FALSE(samePixels(mosaicOf(pointers(pictures), 0), mosaicOf(pointers(pictures), 4)));
}

class MosaicTiles : public ::testing::TestWithParam<uint32_t> {};

TEST_P(MosaicTiles, CoverEveryCellOnceWithSidesOfOneToSix) {
  const std::vector<wxBitmap> pictures = colouredPictures(2);
  CMosaikGenerator generator(100, 0);
  generator.setSeed(GetParam());
  generator.generate(pointers(pictures));
  // Counts how many tiles lie on each cell. At the end 0 would be a gap and 2 an overlap, so each
  // cell must hold exactly 1.
  int covered[CMosaikGenerator::GridSize][CMosaikGenerator::GridSize] = {};
  std::set<int> sides;
  for (const ced::CMosaikTile& tile : generator.getTiles()) {
    ASSERT_EQ(tile.width, tile.height);
    ASSERT_GE(tile.width, 1);
    ASSERT_LE(tile.width, 6);
    sides.insert(static_cast<int>(tile.width));
    for (int y = tile.y; y < tile.y + static_cast<int>(tile.height); ++y)
      for (int x = tile.x; x < tile.x + static_cast<int>(tile.width); ++x) {
        // The bounds are asserted before the count is raised, so a tile reaching over the edge
        // ends the test instead of writing outside the array.
        ASSERT_LT(x, CMosaikGenerator::GridSize);
        ASSERT_LT(y, CMosaikGenerator::GridSize);
        ++covered[y][x];
      }
  }
  for (auto& row : covered)
    for (int count : row) EXPECT_EQ(count, 1);
  // Random sizes, not a grid of single cells.
  EXPECT_GT(sides.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MosaicTiles, ::testing::Values(1u, 3u, 42u, 1000u, 0xdeadbeefu));

TEST(MosaicGenerator, EveryPictureIsUsedOnceBeforeAnyIsUsedAgain) {
  const std::vector<wxBitmap> pictures = colouredPictures(7);
  CMosaikGenerator generator(200, 0);
  generator.setSeed(9);
  generator.generate(pointers(pictures));
  // Holds one picture index for each tile, in the same order as the tiles.
  const std::vector<int>& shown = generator.getTilePictures();
  ASSERT_EQ(shown.size(), generator.getTiles().size());
  ASSERT_GT(shown.size(), pictures.size());
  // Looks at the tiles in groups of seven, starting at 0, 7, 14 and so on. Seven different indices
  // in a group mean no picture came twice in that round. An incomplete last group is not checked.
  for (size_t start = 0; start + pictures.size() <= shown.size(); start += pictures.size()) {
    std::set<int> round(shown.begin() + static_cast<long>(start),
                        shown.begin() + static_cast<long>(start + pictures.size()));
    EXPECT_EQ(round.size(), pictures.size()) << "round from tile " << start;
  }
}

// A wide picture whose middle is red and whose ends are green and blue: a
// tile shows the middle of it, cropped to fill the square.
TEST(MosaicGenerator, OnePictureFillsEveryTileWithItsMiddle) {
  wxImage wide = solid(200, 100, *wxRED);
  // Red is left from x = 45 to 154. The centred square of this 100 pixel high picture spans x = 50
  // to 149, so a correct crop stays five pixels clear of green and blue on both sides.
  wide.SetRGB(wxRect(0, 0, 45, 100), 0, 255, 0);
  wide.SetRGB(wxRect(155, 0, 45, 100), 0, 0, 255);
  const wxBitmap picture(wide);
  CMosaikGenerator generator(400, 0);
  generator.setSeed(5);
  const wxImage mosaic = generator.generate({&picture}).ConvertToImage();
  const double scale = 400.0 / CMosaikGenerator::GridSize;
  for (const ced::CMosaikTile& tile : generator.getTiles()) {
    const int left = static_cast<int>(tile.x * scale), top = static_cast<int>(tile.y * scale);
    const int side = static_cast<int>(tile.width * scale);
    // Two points just inside opposite corners and one in the centre. The small inset keeps the
    // corner points off the frame, while a crop shifted sideways would still bring in green or
    // blue.
    for (auto [x, y] : {std::pair{left + 2, top + 2}, std::pair{left + side - 3, top + side - 3},
                        std::pair{left + side / 2, top + side / 2}}) {
      EXPECT_EQ(wxColour(mosaic.GetRed(x, y), mosaic.GetGreen(x, y), mosaic.GetBlue(x, y)), *wxRED)
          << "at " << x << "," << y;
    }
    // The thin white frame.
    EXPECT_EQ(mosaic.GetRed(left, top + side / 2), 255);
    // Red is 255 in the picture as well as in the frame, so it is the green value that tells white
    // from red here.
    EXPECT_EQ(mosaic.GetGreen(left, top + side / 2), 255);
  }
  wxtest::saveScreenshot(mosaic, "mosaic-generator-one-picture");
}

TEST(MosaicGenerator, VeilLightensByTheBrightness) {
  const wxBitmap black(solid(50, 50, *wxBLACK));
  const wxImage mosaic = mosaicOf({&black}, 1, 200, 40);
  // Inside the first tile, away from its frame.
  const ced::CMosaikTile first = [] {
    // The same seed and picture count as above give the same tile layout, so this second generator
    // tells where the first tile of the mosaic lies.
    CMosaikGenerator generator(200, 40);
    generator.setSeed(1);
    const wxBitmap picture(solid(50, 50, *wxBLACK));
    generator.generate({&picture});
    return generator.getTiles().front();
  }();
  // At 200 pixels a cell is taken as ten pixels wide, so an offset of 4 is inside the tile even if
  // it covers a single cell.
  const int x = static_cast<int>(first.x * 10) + 4, y = static_cast<int>(first.y * 10) + 4;
  // Black has no light of its own, so the value read is the veil's share alone: brightness 40
  // turns 0 into 40.
  EXPECT_EQ(mosaic.GetRed(x, y), 40);
  EXPECT_EQ(mosaic.GetBlue(x, y), 40);
}

TEST(MosaicGenerator, NoPicturesOrFullBrightnessGiveWhite) {
  const std::vector<wxBitmap> pictures = colouredPictures(3);
  EXPECT_TRUE(allWhite(mosaicOf({}, 0)));
  EXPECT_TRUE(allWhite(mosaicOf(pointers(pictures), 8, 200, 255)));
  // One step below full brightness some of the picture must still show, which puts the limit at
  // exactly 255.
  EXPECT_FALSE(allWhite(mosaicOf(pointers(pictures), 8, 200, 254)));
}

TEST(MosaicGenerator, PicturesWithoutPixelsAreSkipped) {
  const std::vector<wxBitmap> pictures = colouredPictures(2);
  const wxBitmap empty;
  const std::vector<const wxBitmap*> withEmpty = {&pictures[0], &empty, &pictures[1], nullptr};
  CMosaikGenerator generator(200, 40);
  const wxImage mosaic = generator.generate(withEmpty).ConvertToImage();
  // Only the two usable pictures count. This also decides the seed: with none set the result must
  // match seed 0 for two pictures, not for the four entries of the list.
  EXPECT_EQ(generator.getPictureCount(), 2);
  EXPECT_TRUE(samePixels(mosaic, mosaicOf(pointers(pictures), 0)));
  // A zero side in an image list too.
  CMosaikGenerator images(200, 40);
  const wxImage fromImages = images.generateImage(std::vector<wxImage>{
      pictures[0].ConvertToImage(), wxImage(), pictures[1].ConvertToImage()});
  EXPECT_TRUE(samePixels(fromImages, mosaic));
}

TEST(MosaicGenerator, ASecondGenerateStartsFromAnEmptyGrid) {
  const std::vector<wxBitmap> pictures = colouredPictures(4);
  CMosaikGenerator generator(200, 40);
  generator.setSeed(11);
  generator.generate(pointers(pictures));
  const size_t tiles = generator.getTiles().size();
  // The generator keeps its seed between calls. Tiles left from the first run would change the
  // count, and a random sequence carried on from it would change the pixels.
  const wxImage again = generator.generate(pointers(pictures)).ConvertToImage();
  EXPECT_EQ(generator.getTiles().size(), tiles);
  EXPECT_TRUE(samePixels(again, mosaicOf(pointers(pictures), 11)));
}

} // namespace

namespace {

// Pictures with an alpha channel are held by the toolkit in four channels.
TEST(MosaicGenerator, PicturesWithAlphaShowTheirColours) {
  wxImage opaque = solid(60, 40, wxColour(200, 30, 90));
  const wxBitmap plain(opaque);
  // Adds an alpha channel with full opacity, so the two bitmaps differ in their format but not in
  // their colours.
  opaque.InitAlpha();
  const wxBitmap withAlpha(opaque);
  EXPECT_TRUE(samePixels(mosaicOf({&withAlpha}, 6, 200, 0), mosaicOf({&plain}, 6, 200, 0)));
  // A see-through picture shows the white under it, from bitmaps and images alike.
  wxImage clear = solid(60, 40, *wxBLACK);
  // The colour stays black under an alpha of 0. If the alpha were ignored the mosaic would come
  // out black, not white.
  clear.InitAlpha();
  std::fill(clear.GetAlpha(), clear.GetAlpha() + 60 * 40, 0);
  const wxBitmap clearBitmap(clear);
  ced::CMosaikGenerator fromImages(200, 0);
  fromImages.setSeed(6);
  const wxImage imageMosaic = fromImages.generateImage(std::vector<wxImage>{clear});
  EXPECT_TRUE(allWhite(imageMosaic));
  EXPECT_TRUE(samePixels(imageMosaic, mosaicOf({&clearBitmap}, 6, 200, 0)));
}

} // namespace

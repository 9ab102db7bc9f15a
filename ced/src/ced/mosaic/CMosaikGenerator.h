#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "ced/mosaic/CMosaikTile.h"

namespace ced {

// Makes a square picture of square tiles of random sizes, each showing one
// of the given pictures cropped to fill it, under a white veil. The seed
// fixes every random choice: equal pictures, size and seed give equal
// pixels, so a preview can be made again at full size.
class CMosaikGenerator {
public:
  static constexpr int GridSize = 20;
  static constexpr int MaximumTileCells = 6;

  CMosaikGenerator(int size, uint8_t brightness);

  // 0 takes the number of usable pictures as seed.
  void setSeed(uint32_t value) { seed = value; }
  uint32_t getSeed() const { return seed; }

  // Pictures that are not ok or have a zero side are skipped.
  wxBitmap generate(const std::vector<const wxBitmap*>& pictures);
  wxImage generateImage(const std::vector<const wxBitmap*>& pictures);
  wxImage generateImage(const std::vector<wxImage>& pictures);

  const std::vector<CMosaikTile>& getTiles() const { return tiles; }
  // The usable pictures of the last generate.
  int getPictureCount() const { return pictureCount; }
  // For each tile in placing order, the index among the usable pictures it shows.
  const std::vector<int>& getTilePictures() const { return tilePictures; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

private:
  struct Position {
    int x = -1;
    int y = -1;
  };

  class Source;
  // The pixels (RGB rows, malloc'ed, the caller's) of the tiles over white
  // under the veil.
  unsigned char* compose(const std::vector<Source>& sources);
  uint32_t nextRandom() { return static_cast<uint32_t>(random()); }
  void layoutTiles();
  Position findFreePosition(int cells);
  bool isFree(int x, int y, int cells) const;
  void markOccupied(int x, int y, int cells);

  int height;
  int width;
  int pictureCount = 0;
  uint32_t seed = 0;
  uint8_t brightness;
  std::vector<CMosaikTile> tiles;
  std::vector<int> tilePictures;
  std::array<uint32_t, GridSize> freeCells{};
  std::mt19937 random;
};

} // namespace ced

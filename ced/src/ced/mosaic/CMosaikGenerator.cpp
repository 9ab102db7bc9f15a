#include "ced/mosaic/CMosaikGenerator.h"

#include <algorithm>
#include <cstring>

namespace ced {
namespace {

constexpr uint32_t AllFree = (1u << CMosaikGenerator::GridSize) - 1;

// The largest centred square of the picture: scaling it to a tile is
// cropping the scaled picture in the middle, without first scaling a long
// side that is thrown away.
wxImage centredSquare(const wxImage& picture) {
  const int side = std::min(picture.GetWidth(), picture.GetHeight());
  if (picture.GetWidth() == side && picture.GetHeight() == side) return picture;
  return picture.GetSubImage(
      wxRect((picture.GetWidth() - side) / 2, (picture.GetHeight() - side) / 2, side, side));
}

void fillWhite(wxImage& image) {
  std::memset(image.GetData(), 0xff, static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3);
}

void whiteFrame(wxImage& image, int left, int top, int w, int h) {
  const int right = std::min(left + w - 1, image.GetWidth() - 1);
  const int bottom = std::min(top + h - 1, image.GetHeight() - 1);
  unsigned char* data = image.GetData();
  const int stride = image.GetWidth() * 3;
  auto white = [&](int x, int y) { std::memset(data + y * stride + x * 3, 0xff, 3); };
  for (int x = left; x <= right; ++x) {
    white(x, top);
    if (bottom == top + h - 1) white(x, bottom);
  }
  for (int y = top; y <= bottom; ++y) {
    white(left, y);
    if (right == left + w - 1) white(right, y);
  }
}

// White laid over every pixel with the brightness as opacity.
void veil(wxImage& image, uint8_t brightness) {
  if (brightness == 0) return;
  std::array<unsigned char, 256> blended{};
  for (int value = 0; value < 256; ++value)
    blended[static_cast<size_t>(value)] =
        static_cast<unsigned char>(value + ((255 - value) * brightness + 127) / 255);
  unsigned char* data = image.GetData();
  const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
  for (size_t i = 0; i < count; ++i) data[i] = blended[data[i]];
}

} // namespace

CMosaikGenerator::CMosaikGenerator(int size, uint8_t brightnessValue)
    : height(std::max(size, 1)), width(std::max(size, 1)), brightness(brightnessValue) {
  freeCells.fill(AllFree);
}

wxBitmap CMosaikGenerator::generate(const std::vector<const wxBitmap*>& pictures) {
  return wxBitmap(generateImage(pictures));
}

wxImage CMosaikGenerator::generateImage(const std::vector<const wxBitmap*>& pictures) {
  std::vector<wxImage> images;
  images.reserve(pictures.size());
  for (const wxBitmap* picture : pictures)
    if (picture && picture->IsOk() && picture->GetWidth() > 0 && picture->GetHeight() > 0)
      images.push_back(picture->ConvertToImage());
  return generateImage(images);
}

wxImage CMosaikGenerator::generateImage(const std::vector<wxImage>& pictures) {
  std::vector<wxImage> squares;
  squares.reserve(pictures.size());
  for (const wxImage& picture : pictures)
    if (picture.IsOk() && picture.GetWidth() > 0 && picture.GetHeight() > 0) squares.push_back(centredSquare(picture));

  pictureCount = static_cast<int>(squares.size());
  random.seed(seed != 0 ? seed : static_cast<uint32_t>(pictureCount));
  tiles.clear();
  tilePictures.clear();
  freeCells.fill(AllFree);
  layoutTiles();

  wxImage mosaic(width, height, false);
  fillWhite(mosaic);
  if (!squares.empty()) {
    const double scale = static_cast<double>(width) / GridSize;
    std::vector<int> unused;
    for (const CMosaikTile& tile : tiles) {
      if (unused.empty())
        for (int i = 0; i < pictureCount; ++i) unused.push_back(i);
      const size_t pick = nextRandom() % unused.size();
      const int index = unused[pick];
      unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(pick));
      tilePictures.push_back(index);

      const int w = static_cast<int>(tile.width * scale);
      const int h = static_cast<int>(tile.height * scale);
      if (w <= 0 || h <= 0) continue;
      const int left = static_cast<int>(scale * tile.x);
      const int top = static_cast<int>(scale * tile.y);
      mosaic.Paste(squares[static_cast<size_t>(index)].Scale(w, h, wxIMAGE_QUALITY_NORMAL), left, top);
      whiteFrame(mosaic, left, top, w, h);
    }
  }
  veil(mosaic, brightness);
  return mosaic;
}

void CMosaikGenerator::layoutTiles() {
  int free = GridSize * GridSize;
  while (free > 0) {
    struct Candidate {
      int cells;
      Position position;
    };
    std::vector<Candidate> candidates;
    for (int cells = 1; cells <= MaximumTileCells; ++cells) {
      const Position position = findFreePosition(cells);
      if (position.x >= 0) candidates.push_back({cells, position});
    }
    // Size 1 has a place while any cell is free; this only guards the loop.
    if (candidates.empty()) break;
    const Candidate& chosen = candidates[nextRandom() % candidates.size()];
    tiles.push_back({chosen.position.x, chosen.position.y, static_cast<double>(chosen.cells),
                     static_cast<double>(chosen.cells)});
    markOccupied(chosen.position.x, chosen.position.y, chosen.cells);
    free -= chosen.cells * chosen.cells;
  }
}

CMosaikGenerator::Position CMosaikGenerator::findFreePosition(int cells) {
  std::vector<Position> candidates;
  for (int x = 0; x <= GridSize - cells; ++x)
    for (int y = 0; y <= GridSize - cells; ++y)
      if (isFree(x, y, cells)) candidates.push_back({x, y});
  if (candidates.empty()) return {};
  return candidates[nextRandom() % candidates.size()];
}

bool CMosaikGenerator::isFree(int x, int y, int cells) const {
  const uint32_t mask = ((1u << cells) - 1) << x;
  for (int row = y; row < y + cells; ++row)
    if ((freeCells[static_cast<size_t>(row)] & mask) != mask) return false;
  return true;
}

void CMosaikGenerator::markOccupied(int x, int y, int cells) {
  const uint32_t mask = ((1u << cells) - 1) << x;
  for (int row = y; row < y + cells; ++row) freeCells[static_cast<size_t>(row)] &= ~mask;
}

} // namespace ced

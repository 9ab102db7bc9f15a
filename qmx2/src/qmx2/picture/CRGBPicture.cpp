/*
 * Serves 32-bit pixels straight from the stored block, with copyPlaneRow clipping each row to the
 * picture. getPixels keeps the stored row order, while copyPixels turns bottom-up pictures over.
 * Shrinking swaps in a new block and size.
 */
#include "qmx2/picture/CRGBPicture.h"

#include <limits>

namespace qmx2::common {

CRGBPicture::CRGBPicture(veko::IMemoryManager* mm, double t, veko::IMemoryBlock* d, int32_t w, int32_t h, bool b)
    : CQMXPictureBase(PictureRGB, mm, t, d, w, h, b) {}

veko::P<veko::IMemoryBlock> CRGBPicture::getPixels(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The full picture is the stored block itself, not a copy, so writes to it change the picture.
  if (x == 0 && y == 0 && w == width && h == height) return data;
  if (w < 0 || h < 0 || int64_t{w} * h * 4 > std::numeric_limits<int32_t>::max()) return memoryManager->getBlock(0);
  veko::P<veko::IMemoryBlock> out = memoryManager->getBlock(w * h * 4);
  const int64_t pitch = int64_t{width} * 4;
  for (int32_t i = 0; i < h; ++i)
    copyPlaneRow(bytes(), pitch, height, pitch, int64_t{y} + i, int64_t{x} * 4, int64_t{w} * 4,
                 out->getData() + int64_t{i} * w * 4);
  return out;
}

void CRGBPicture::copyPixels(uint8_t* destination, int32_t destinationPitch, int32_t x, int32_t y, int32_t w,
                             int32_t h) {
  if (!destination || w <= 0 || h <= 0) return;
  const int64_t pitch = int64_t{width} * 4;
  for (int32_t i = 0; i < h; ++i) {
    // Bottom-up pictures come out top-down.
    const int64_t row = bottomUp ? int64_t{height} - y - 1 - i : int64_t{y} + i;
    copyPlaneRow(bytes(), pitch, height, pitch, row, int64_t{x} * 4, int64_t{w} * 4,
                 destination + int64_t{i} * destinationPitch);
  }
}

veko::P<veko::IMemoryBlock> CRGBPicture::getImagePlane(int32_t plane, int32_t x, int32_t y, int32_t w, int32_t h) {
  return plane < 1 ? getPixels(x, y, w, h) : nullptr;
}

void CRGBPicture::shrinkByFour() {
  const int32_t nw = width / 4, nh = height / 4;
  veko::P<veko::IMemoryBlock> out = memoryManager->getBlock(nw * nh * 4);
  const uint32_t* src = reinterpret_cast<const uint32_t*>(bytes());
  uint32_t* dst = reinterpret_cast<uint32_t*>(out->getData());
  // Picks one pixel of each 4 x 4 group without averaging; a width of 10 gives 2 columns, taken
  // from columns 0 and 4.
  for (int32_t r = 0; r < nh; ++r)
    for (int32_t c = 0; c < nw; ++c) dst[int64_t{r} * nw + c] = src[int64_t{4} * r * width + 4 * c];
  replaceData(out.get(), nw, nh);
}

} // namespace qmx2::common

/*
 * Handles frames stored as three planes in one block: full-size luma, then V, then U, each chroma
 * plane at half width and half height. The methods work out plane starts from width and height, so
 * these must match the block. Conversion, region access and copying read the planes, while
 * shrinkByFour writes a smaller block in the same order and swaps it in through replaceData.
 */
#include "qmx2/picture/CYV12Picture.h"

#include <cstring>

#include "veko/gui/image/YuvToBgra.h"

namespace qmx2::common {

CYV12Picture::CYV12Picture(veko::IMemoryManager* mm, double t, veko::IMemoryBlock* d, int32_t w, int32_t h, bool b)
    : CYUVPicture(PictureYV12, mm, t, d, w, h, b) {}

int32_t CYV12Picture::getType() { return PictureYV12; }
veko::String CYV12Picture::getConversionName() { return veko::String::fromLatin1("yv12rgbMain"); }

void CYV12Picture::convertTo(uint8_t* pixels) {
  const int64_t luma = int64_t{width} * height;
  // The converter gets U before V, the reverse of their order in memory. For 720 x 480, luma is
  // 345600 bytes, V starts at 345600 and U at 432000.
  veko::gui::convertPlanarYuv420ToBgra(width, height, bytes(), bytes() + luma + luma / 4, bytes() + luma, pixels);
}

veko::P<veko::IMemoryBlock> CYV12Picture::getImagePlane(int32_t plane, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (plane < 0 || plane > 2) return nullptr;
  checkPlaneWidth("CYV12Picture", w);
  const int64_t luma = int64_t{width} * height;
  const int64_t offset = plane == 0 ? 0 : plane == 1 ? luma : luma + luma / 4;
  // Plane 1 is V and plane 2 is U. A whole chroma plane is given as a view into the block.
  if (isWholePicture(x, y, w, h)) return plane == 0 ? data : viewOf(offset, luma / 4);
  if (plane == 0) return regionOf(0, width, height, x, y, w, h);
  return regionOf(offset, width / 2, height / 2, x / 2, y / 2, w / 2, h / 2);
}

void CYV12Picture::fillBlack(uint8_t* destination, int32_t pitch, int32_t, int32_t rows) {
  // A negative pitch would turn into a huge size in the memset calls below.
  if (pitch <= 0) return;
  for (int32_t r = 0; r < rows; ++r, destination += pitch) {
    std::memset(destination, 16, static_cast<size_t>(pitch / 2));
    std::memset(destination + pitch / 2, 128, static_cast<size_t>(pitch / 2));
  }
}

void CYV12Picture::copyPlanesTo(uint8_t* destination, int32_t pitch, int32_t chromaColumn, int32_t chromaRow,
                                int32_t dx, int32_t dy, int32_t x, int32_t y, int32_t w, int32_t h) {
  uint8_t* to = destination + int64_t{pitch} * dy + dx;
  for (int32_t i = 0; i < h; ++i, to += pitch) copyPlaneRow(bytes(), width, height, width, int64_t{y} + i, x, w, to);
  const int64_t luma = int64_t{width} * height;
  // With even dx and dy this is half the luma offset: pitch 2048, dy 16 and dx 32 give 16400,
  // which is row 8, column 16, before chromaColumn is added.
  uint8_t* c = destination + (int64_t{pitch} * dy + dx) / 2 + 2 * int64_t{chromaColumn};
  const uint8_t* planes[2] = {bytes() + luma, bytes() + luma + luma / 4}; // V, then U
  // U starts chromaRow / 2 full-pitch rows below V: a chromaRow of 576 puts it 288 rows lower.
  uint8_t* targets[2] = {c, c + int64_t{chromaRow / 2} * pitch};
  for (int p = 0; p < 2; ++p) {
    to = targets[p];
    for (int32_t i = 0; i < h / 2; ++i, to += pitch)
      copyPlaneRow(planes[p], width / 2, height / 2, width / 2, int64_t{y} / 2 + i, x / 2, w / 2, to);
  }
}

void CYV12Picture::shrinkByFour() {
  // Rounding down to a multiple of four keeps the halved chroma sizes whole: width 1918 gives 479,
  // then 476.
  const int32_t nw = (width / 4) & ~3, nh = (height / 4) & ~3;
  veko::P<veko::IMemoryBlock> out = memoryManager->getBlock(nw * nh * 2);
  uint8_t* dst = out->getData();
  const uint8_t* src = bytes();
  for (int32_t r = 0; r < nh; ++r)
    for (int32_t c = 0; c < nw; ++c) *dst++ = src[int64_t{4} * r * width + 4 * c];
  const int64_t luma = int64_t{width} * height;
  for (int64_t planeOffset : {luma, luma + luma / 4}) // V, then U
    for (int32_t r = 0; r < nh / 2; ++r)
      for (int32_t c = 0; c < nw / 2; ++c) *dst++ = src[planeOffset + int64_t{4} * r * (width / 2) + 4 * c];
  replaceData(out.get(), nw, nh);
}

} // namespace qmx2::common

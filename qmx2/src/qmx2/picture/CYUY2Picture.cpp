/*
 * Handles frames whose luma and chroma lie interleaved in one block at two bytes per pixel, so
 * horizontal offsets and widths are doubled before they reach the row and region helpers of
 * CYUVPicture. Size and data block live in that base and are shared by the methods here. Only
 * shrinkByFour changes them, by handing a new block and size to replaceData.
 */
#include "qmx2/picture/CYUY2Picture.h"

#include <cstring>

#include "veko/gui/image/YuvToBgra.h"

namespace qmx2::common {

CYUY2Picture::CYUY2Picture(veko::IMemoryManager* mm, double t, veko::IMemoryBlock* d, int32_t w, int32_t h, bool b)
    : CYUVPicture(PictureYUY2, mm, t, d, w, h, b) {}

int32_t CYUY2Picture::getType() { return PictureYUY2; }
veko::String CYUY2Picture::getConversionName() { return veko::String::fromLatin1("yuy2rgbMain"); }

void CYUY2Picture::convertTo(uint8_t* pixels) { veko::gui::convertYuy2ToBgra(width, height, bytes(), pixels); }

veko::P<veko::IMemoryBlock> CYUY2Picture::getImagePlane(int32_t plane, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (plane != 0) return nullptr;
  checkPlaneWidth("CYUY2Picture", w);
  // The whole picture comes back as its own block, not a copy, so writing to it changes the
  // picture.
  if (isWholePicture(x, y, w, h)) return data;
  return regionOf(0, int64_t{width} * 2, height, int64_t{x} * 2, y, int64_t{w} * 2, h);
}

void CYUY2Picture::fillBlack(uint8_t* destination, int32_t pitch, int32_t count, int32_t rows) {
  static const uint8_t Black[4] = {16, 128, 16, 128};
  // count is in groups of four bytes, two pixels each: a count of 360 fills 720 pixels.
  for (int32_t r = 0; r < rows; ++r, destination += pitch)
    for (int32_t i = 0; i < count; ++i) std::memcpy(destination + 4 * i, Black, 4);
}

void CYUY2Picture::copyPlanesTo(uint8_t* destination, int32_t pitch, int32_t, int32_t, int32_t dx, int32_t dy,
                                int32_t x, int32_t y, int32_t w, int32_t h) {
  const int64_t sourcePitch = int64_t{width} * 2;
  uint8_t* to = destination + int64_t{pitch} * dy + int64_t{dx} * 2;
  for (int32_t i = 0; i < h; ++i, to += pitch)
    copyPlaneRow(bytes(), sourcePitch, height, sourcePitch, int64_t{y} + i, int64_t{x} * 2, int64_t{w} * 2, to);
}

void CYUY2Picture::shrinkByFour() {
  const int32_t nw = (width / 4) & ~3, nh = (height / 4) & ~3;
  veko::P<veko::IMemoryBlock> out = memoryManager->getBlock(nw * nh * 2);
  uint8_t* dst = out->getData();
  // Whole pairs are copied so that chroma stays with its luma. At width 720, r = 1 and g = 1 read
  // from byte 4 * 1440 + 16 = 5776.
  for (int32_t r = 0; r < nh; ++r)
    for (int32_t g = 0; g < nw / 2; ++g, dst += 4)
      std::memcpy(dst, bytes() + int64_t{4} * r * width * 2 + int64_t{16} * g, 4);
  replaceData(out.get(), nw, nh);
}

} // namespace qmx2::common

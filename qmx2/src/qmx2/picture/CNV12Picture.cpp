/*
 * Handles pictures stored as a full-size luma plane followed by a half-height plane of interleaved
 * chroma pairs, both with width bytes a row. A 4 x 2 picture has 8 luma bytes and its 4 chroma
 * bytes start at offset 8. The base class calls convertTo when pixels are wanted, while the plane
 * methods work on the stored bytes directly.
 */
#include "qmx2/picture/CNV12Picture.h"

#include <cstring>

#include "veko/gui/image/YuvToBgra.h"

namespace qmx2::common {

CNV12Picture::CNV12Picture(veko::IMemoryManager* mm, double t, veko::IMemoryBlock* d, int32_t w, int32_t h, bool b)
    : CYUVPicture(PictureNV12, mm, t, d, w, h, b) {}

int32_t CNV12Picture::getType() { return PictureNV12; }
veko::String CNV12Picture::getConversionName() { return veko::String::fromLatin1("nv12rgbMain"); }

void CNV12Picture::convertTo(uint8_t* pixels) {
  veko::gui::convertNv12ToBgra(width, height, bytes(), bytes() + int64_t{width} * height, pixels);
}

veko::P<veko::IMemoryBlock> CNV12Picture::getImagePlane(int32_t plane, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (plane < 0 || plane > 1) return nullptr;
  checkPlaneWidth("CNV12Picture", w);
  const int64_t luma = int64_t{width} * height;
  // The whole picture is served without copying: for 640 x 480, plane 1 is a view of 153600 bytes
  // from offset 307200.
  if (isWholePicture(x, y, w, h)) return plane == 0 ? data : viewOf(luma, luma / 2);
  if (plane == 0) return regionOf(0, width, height, x, y, w, h);
  // Only y and h are halved: a two-byte pair spans two columns, so x and w already count chroma
  // bytes.
  return regionOf(luma, width, height / 2, x, y / 2, w, h / 2);
}

void CNV12Picture::fillBlack(uint8_t* destination, int32_t pitch, int32_t, int32_t rows) {
  if (pitch <= 0) return;
  for (int32_t r = 0; r < rows; ++r, destination += pitch) {
    std::memset(destination, 16, static_cast<size_t>(pitch / 2));
    std::memset(destination + pitch / 2, 128, static_cast<size_t>(pitch / 2));
  }
}

void CNV12Picture::copyPlanesTo(uint8_t* destination, int32_t pitch, int32_t chromaColumn, int32_t, int32_t dx,
                                int32_t dy, int32_t x, int32_t y, int32_t w, int32_t h) {
  uint8_t* to = destination + int64_t{pitch} * dy + dx;
  for (int32_t i = 0; i < h; ++i, to += pitch) copyPlaneRow(bytes(), width, height, width, int64_t{y} + i, x, w, to);
  const uint8_t* chroma = bytes() + int64_t{width} * height;
  // Chroma goes beside the luma: with pitch 1024, chromaColumn 256 starts it at byte 512, the half
  // of each row that fillBlack sets to 128.
  to = destination + (int64_t{pitch} * dy) / 2 + 2 * int64_t{chromaColumn} + dx;
  for (int32_t i = 0; i < h / 2; ++i, to += pitch)
    copyPlaneRow(chroma, width, height / 2, width, int64_t{y} / 2 + i, x, w, to);
}

void CNV12Picture::shrinkByFour() {
  // Rounded down to multiples of 4, so chroma keeps whole pairs and rows: 1080 rows give 270, then
  // 268.
  const int32_t nw = (width / 4) & ~3, nh = (height / 4) & ~3;
  veko::P<veko::IMemoryBlock> out = memoryManager->getBlock(nw * nh * 2);
  uint8_t* dst = out->getData();
  const uint8_t* src = bytes();
  for (int32_t r = 0; r < nh; ++r)
    for (int32_t c = 0; c < nw; ++c) *dst++ = src[int64_t{4} * r * width + 4 * c];
  const uint8_t* chroma = src + int64_t{width} * height;
  // Takes every fourth pair of every fourth row; 8 * c steps over four two-byte pairs.
  for (int32_t r = 0; r < nh / 2; ++r)
    for (int32_t c = 0; c < nw / 2; ++c, dst += 2) std::memcpy(dst, chroma + int64_t{4} * r * width + 8 * c, 2);
  replaceData(out.get(), nw, nh);
}

} // namespace qmx2::common

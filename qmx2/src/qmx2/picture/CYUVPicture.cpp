/*
 * Gives the YUV kinds their pixel access by converting the data once and passing requests to the
 * resulting RGB picture. Derived classes supply convertTo and use the plane helpers here to return
 * views or copies of their raw data.
 */
#include "qmx2/picture/CYUVPicture.h"

#include <cstdio>

#include "qmx2/common/CQMXError.h"
#include "veko/memory/CMemoryBlock.h"

namespace qmx2::common {

veko::P<IQMXPicture> CYUVPicture::getRGBPicture() {
  if (!rgb) {
    // The product fits int32_t because requiredBytes refuses sizes whose four-byte form would not.
    veko::P<veko::IMemoryBlock> pixels = memoryManager->getBlock(width * height * 4);
    convertTo(pixels->getData());
    rgb = veko::makeP<CRGBPicture>(memoryManager.get(), timestamp, pixels.get(), width, height, bottomUp);
  }
  return rgb;
}

veko::P<veko::IMemoryBlock> CYUVPicture::getPixels(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Called for its effect: afterwards rgb is set.
  getRGBPicture();
  return rgb->getPixels(x, y, w, h);
}

void CYUVPicture::copyPixels(uint8_t* destination, int32_t pitch, int32_t x, int32_t y, int32_t w, int32_t h) {
  getRGBPicture();
  rgb->copyPixels(destination, pitch, x, y, w, h);
}

void CYUVPicture::replaceData(veko::IMemoryBlock* d, int32_t w, int32_t h) {
  CQMXPictureBase::replaceData(d, w, h);
  // The converted form belongs to the old data.
  rgb = nullptr;
}

void CYUVPicture::checkPlaneWidth(const char* className, int32_t w) {
  // Only the lowest bit is tested, so 6 passes and 7 throws.
  if (w & 1) {
    char text[120];
    std::snprintf(text, sizeof text, "%s::getImagePlane nWidth must be a pow of 2!", className);
    throw CQMXError(veko::String::fromLatin1(text));
  }
}

// Nothing is checked here: offset plus count must lie within the data.
veko::P<veko::IMemoryBlock> CYUVPicture::viewOf(int64_t offset, int64_t count) {
  return veko::makeP<veko::CMemoryBlock>(static_cast<int32_t>(count), data->getData() + offset, data.get());
}

veko::P<veko::IMemoryBlock> CYUVPicture::regionOf(int64_t planeOffset, int64_t pitch, int64_t planeRows,
                                                  int64_t xBytes, int64_t row, int64_t wBytes, int64_t rows) {
  if (wBytes < 0 || rows < 0 || wBytes * rows > (int64_t{1} << 30)) return memoryManager->getBlock(0);
  veko::P<veko::IMemoryBlock> out = memoryManager->getBlock(static_cast<int32_t>(wBytes * rows));
  // Output rows are packed without padding: with wBytes 8, row 2 starts at byte 16 whatever the
  // source pitch.
  for (int64_t i = 0; i < rows; ++i)
    copyPlaneRow(bytes() + planeOffset, pitch, planeRows, pitch, row + i, xBytes, wBytes, out->getData() + i * wBytes);
  return out;
}

} // namespace qmx2::common

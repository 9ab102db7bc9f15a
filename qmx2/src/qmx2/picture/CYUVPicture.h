#pragma once

#include "qmx2/picture/CQMXPictureBase.h"
#include "qmx2/picture/CRGBPicture.h"

namespace qmx2::common {

// The YUV kinds: their own data, converted to an RGB picture once, on the
// first request for pixels.
class CYUVPicture : public CQMXPictureBase {
public:
  veko::P<veko::IMemoryBlock> getPixels(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void copyPixels(uint8_t* destination, int32_t pitch, int32_t x, int32_t y, int32_t w, int32_t h) override;
  veko::P<IQMXPicture> getRGBPicture() override;

protected:
  using CQMXPictureBase::CQMXPictureBase;
  // Writes width x height x 4 bytes of pixels.
  virtual void convertTo(uint8_t* pixels) = 0;
  void replaceData(veko::IMemoryBlock* data, int32_t width, int32_t height) override;
  // CQMXError "<name>::getImagePlane nWidth must be a pow of 2!" for odd w.
  void checkPlaneWidth(const char* className, int32_t w);
  bool isWholePicture(int32_t x, int32_t y, int32_t w, int32_t h) const {
    return x == 0 && y == 0 && w == width && h == height;
  }
  // A block viewing count bytes of the data from offset, holding the data.
  veko::P<veko::IMemoryBlock> viewOf(int64_t offset, int64_t count);
  // A new block of rows rows of wBytes bytes of a plane region.
  veko::P<veko::IMemoryBlock> regionOf(int64_t planeOffset, int64_t pitch, int64_t planeRows, int64_t xBytes,
                                       int64_t row, int64_t wBytes, int64_t rows);

private:
  veko::P<CRGBPicture> rgb;
};

} // namespace qmx2::common

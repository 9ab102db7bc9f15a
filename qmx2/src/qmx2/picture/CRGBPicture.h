#pragma once

#include "qmx2/picture/CQMXPictureBase.h"

namespace qmx2::common {

// 32-bit pixels B, G, R, A; row pitch width x 4. Regions reaching outside
// the picture come back with zero pixels there.
class CRGBPicture : public CQMXPictureBase {
public:
  CRGBPicture(veko::IMemoryManager* memoryManager, double timestamp, veko::IMemoryBlock* data, int32_t width,
              int32_t height, bool bottomUp);

  veko::P<veko::IMemoryBlock> getPixels(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void copyPixels(uint8_t* destination, int32_t pitch, int32_t x, int32_t y, int32_t w, int32_t h) override;
  veko::P<IQMXPicture> getRGBPicture() override { return this; }
  int32_t getType() override { return PictureRGB; }
  veko::P<veko::IMemoryBlock> getImagePlane(int32_t plane, int32_t x, int32_t y, int32_t w, int32_t h) override;
  void fillBlack(uint8_t*, int32_t, int32_t, int32_t) override {}
  void copyPlanesTo(uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                    int32_t) override {}
  veko::String getConversionName() override { return veko::String(); }
  void shrinkByFour() override;
};

} // namespace qmx2::common

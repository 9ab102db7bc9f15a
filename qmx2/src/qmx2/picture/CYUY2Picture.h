/*
 * Declares the layout-dependent operations for a frame held as a single interleaved plane, on top
 * of the storage and helpers that CYUVPicture provides.
 */
#pragma once

#include "qmx2/picture/CYUVPicture.h"

namespace qmx2::common {

// Packed 4:2:2: rows of width x 2 bytes, Y0 U Y1 V per pixel pair.
class CYUY2Picture : public CYUVPicture {
public:
  CYUY2Picture(veko::IMemoryManager* memoryManager, double timestamp, veko::IMemoryBlock* data, int32_t width,
              int32_t height, bool bottomUp);

  int32_t getType() override;
  veko::P<veko::IMemoryBlock> getImagePlane(int32_t plane, int32_t x, int32_t y, int32_t w, int32_t h) override;
  void fillBlack(uint8_t* destination, int32_t pitch, int32_t count, int32_t rows) override;
  // chromaColumn and chromaRow are ignored here, because this layout has no separate chroma planes
  // to place.
  void copyPlanesTo(uint8_t* destination, int32_t pitch, int32_t chromaColumn, int32_t chromaRow,
                    int32_t destinationX, int32_t destinationY, int32_t x, int32_t y, int32_t w, int32_t h) override;
  veko::String getConversionName() override;
  void shrinkByFour() override;

protected:
  void convertTo(uint8_t* pixels) override;
};

} // namespace qmx2::common

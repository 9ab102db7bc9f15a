#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/streams/ISerializable.h"
#include "veko/text/String.h"

namespace veko {
class IMemoryBlock;
}

namespace qmx2::common {

// Picture kinds, the values of getType.
enum PictureType : int32_t {
  PictureRGB = 1,
  PictureYUY2 = 2,
  PictureNV12 = 3,
  PictureYV12 = 4,
};

// One video frame in one of the picture kinds; RGB pixels are 32-bit B, G,
// R, 255. Regions reaching outside the picture are clipped: what lies
// outside comes back as zero bytes.
class IQMXPicture : public virtual veko::IBase, public virtual veko::ISerializable {
public:
  virtual double getTimestamp() = 0;
  virtual int32_t getWidth() = 0;
  virtual int32_t getHeight() = 0;
  virtual bool isBottomUp() = 0;
  // w x h 32-bit pixels; the picture's own block for the whole picture.
  virtual veko::P<veko::IMemoryBlock> getPixels(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void copyPixels(uint8_t* destination, int32_t pitch, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual veko::P<IQMXPicture> getRGBPicture() = 0;
  virtual int32_t getType() = 0;
  virtual veko::P<veko::IMemoryBlock> getImagePlane(int32_t plane, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void fillBlack(uint8_t* destination, int32_t pitch, int32_t count, int32_t rows) = 0;
  virtual void copyPlanesTo(uint8_t* destination, int32_t pitch, int32_t chromaColumn, int32_t chromaRow,
                            int32_t destinationX, int32_t destinationY, int32_t x, int32_t y, int32_t w,
                            int32_t h) = 0;
  virtual veko::String getConversionName() = 0;
  virtual void shrinkByFour() = 0;
};

} // namespace qmx2::common

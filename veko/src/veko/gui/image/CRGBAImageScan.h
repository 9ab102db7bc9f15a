#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IImageScan.h"
#include "veko/gui/image/IRGBAImage.h"

namespace veko::gui {

// Walks a rectangle of an RGBA image in place, in the image's own format.
// It reads the image's row 0 and stride once, when it is made: a resize or
// flip of the image afterwards invalidates it. Skipping past the end stops
// on the last line.
class CRGBAImageScan : public CObject, public virtual IImageScan {
public:
  // Without a rectangle the whole image; a rectangle not inside the image
  // throws CInvalidArgError.
  CRGBAImageScan(IRGBAImage* image, const SImageRect* rect = nullptr);

  SImageRect getRect() override { return rect; }
  P<IPixelFormat> getPixelFormat() override;
  const uint8_t* getLine(int32_t plane) override;
  int32_t getLineLength(int32_t plane) override;
  int32_t getLineIndex() override { return lineIndex; }
  bool nextLine() override;
  int32_t skipLines(int32_t count) override;
  void rewind() override;

private:
  P<IRGBAImage> image;
  SImageRect rect;
  P<CRGBAPixelFormat> format;
  int32_t bytesPerPixel = 0;
  const uint8_t* rowZero = nullptr;
  const uint8_t* linePointer = nullptr;
  int32_t lineIndex = -1;
  int32_t lineLength = 0;
  int32_t stride = 0;
};

} // namespace veko::gui

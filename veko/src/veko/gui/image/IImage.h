#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/image/IImageScan.h"
#include "veko/gui/image/IPixelFormat.h"

namespace veko::gui {

class IImageScanConverterFactory;

// The part of an image a scan reads: the rectangle (null for the whole
// image) and a flag the RGBA image's scan does not use (the BMP and JNG
// writers pass true, drawing code false).
struct SImageScanArea {
  const SImageRect* rect = nullptr;
  bool hint = false;
};

// An image of any storage, read through scans.
class IImage : public virtual IBase {
public:
  virtual void getSize(int32_t& width, int32_t& height) const = 0;
  virtual int32_t getWidth() const = 0;
  virtual int32_t getHeight() const = 0;
  // True means every pixel has full alpha.
  virtual bool isOpaque() const = 0;
  virtual P<IPixelFormat> getPixelFormat() = 0;
  // A scan delivering `wanted`, converting through the factory (the
  // process-wide converter manager when none is given) when the image's own
  // format differs; null when no converter exists. A rectangle that is not
  // inside the image throws CInvalidArgError.
  virtual P<IImageScan> tryCreateScan(IPixelFormat* wanted, SImageScanArea area = {},
                                      IImageScanConverterFactory* factory = nullptr) = 0;
  // The same, but throws CImageConversionError when no converter exists.
  virtual P<IImageScan> createScan(IPixelFormat* wanted, SImageScanArea area = {},
                                   IImageScanConverterFactory* factory = nullptr) = 0;
  // Two objects the image keeps for others and does not interpret (the DIB
  // drawing code keeps the owner of a wrapped block in the user object).
  virtual void setUserObject(IBase* object) = 0;
  virtual P<IBase> getUserObject() = 0;
  virtual void setAttachedObject(IBase* object) = 0;
  virtual P<IBase> getAttachedObject() = 0;
};

} // namespace veko::gui

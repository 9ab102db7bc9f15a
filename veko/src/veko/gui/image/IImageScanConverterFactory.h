#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/image/IImageScan.h"
#include "veko/gui/image/IPixelFormat.h"

namespace veko::gui {

// Makes scans that deliver another scan's lines in a target pixel format.
class IImageScanConverterFactory : public virtual IBase {
public:
  // Null when this factory cannot convert.
  virtual P<IImageScan> tryCreateConverter(IImageScan* source, IPixelFormat* target) = 0;
  // Never null: throws CImageConversionError instead.
  virtual P<IImageScan> createConverter(IImageScan* source, IPixelFormat* target) = 0;
};

} // namespace veko::gui

#pragma once

#include "veko/base/P.h"
#include "veko/gui/image/IImageScanConverterFactory.h"

namespace veko::gui {

// The process-wide list of converter factories, asked from the last added
// to the first.
class IImageScanConverterManager : public virtual IImageScanConverterFactory {
public:
  // Appends the factory; a reference is held.
  virtual void addFactory(IImageScanConverterFactory* factory) = 0;
  // Removes the first entry that is that very object; nothing when none is.
  virtual void removeFactory(IImageScanConverterFactory* factory) = 0;
};

// The singleton, born with the RGBA converter factory.
P<IImageScanConverterManager> getImageScanConverterManager();

} // namespace veko::gui

#pragma once

#include "veko/base/P.h"
#include "veko/gui/imaging/IImageLoader.h"
#include "veko/gui/imaging/IImageSaver.h"

namespace veko::gui {

// The process-wide place where loaders and savers register. Loading picks
// a loader by extension first and otherwise tries every loader in turn;
// saving asks the savers, the last registered first.
class IImageManager : public virtual IImageLoader, public virtual IImageSaver {
public:
  // The manager keeps a reference to each registered codec.
  virtual void registerLoader(IImageLoader* loader) = 0;
  virtual void unregisterLoader(IImageLoader* loader) = 0;
  virtual void registerSaver(IImageSaver* saver) = 0;
  virtual void unregisterSaver(IImageSaver* saver) = 0;
};

// The manager singleton, born with the BMP saver registered.
P<IImageManager> getImageManager();

} // namespace veko::gui

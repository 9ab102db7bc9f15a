#pragma once

#include "veko/base/IBase.h"

namespace veko {
class IOutStream;
class IURI;
} // namespace veko

namespace veko::gui {

class IImage;

// A codec that writes images. The format selector and the options are
// objects of the saver's choosing or null; the flag is passed through.
class IImageSaver : public virtual IBase {
public:
  virtual bool canSave(IBase* format = nullptr, IBase* options = nullptr, bool flag = false) = 0;
  // True when the image was written.
  virtual bool trySaveImage(IImage& image, IOutStream& stream, IBase* format = nullptr, IBase* options = nullptr,
                            bool flag = false) = 0;
  virtual bool trySaveImage(IImage& image, IURI& uri, IBase* format = nullptr, IBase* options = nullptr,
                            bool flag = false) = 0;
  virtual void saveImage(IImage& image, IOutStream& stream, IBase* format = nullptr, IBase* options = nullptr,
                         bool flag = false) = 0;
  virtual void saveImage(IImage& image, IURI& uri, IBase* format = nullptr, IBase* options = nullptr,
                         bool flag = false) = 0;
};

} // namespace veko::gui

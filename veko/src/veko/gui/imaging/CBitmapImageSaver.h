#pragma once

#include "veko/base/CObject.h"
#include "veko/gui/imaging/IImageSaver.h"

namespace veko::gui {

// Writes an image as an uncompressed 32-bit BMP file: the 54-byte header,
// then the rows bottom-up in blue, green, red, alpha, alpha as stored.
// It saves only when no format selector is given; options and flag are
// not read.
class CBitmapImageSaver : public CObject, public virtual IImageSaver {
public:
  bool canSave(IBase* format = nullptr, IBase* options = nullptr, bool flag = false) override;
  bool trySaveImage(IImage& image, IOutStream& stream, IBase* format = nullptr, IBase* options = nullptr,
                    bool flag = false) override;
  // False when no stream can be made for the URI.
  bool trySaveImage(IImage& image, IURI& uri, IBase* format = nullptr, IBase* options = nullptr,
                    bool flag = false) override;
  void saveImage(IImage& image, IOutStream& stream, IBase* format = nullptr, IBase* options = nullptr,
                 bool flag = false) override;
  void saveImage(IImage& image, IURI& uri, IBase* format = nullptr, IBase* options = nullptr,
                 bool flag = false) override;
};

} // namespace veko::gui

#pragma once

#include <cairo.h>

#include "veko/base/CObject.h"
#include "veko/gui/image/IImage.h"

namespace veko::gui::win32 {

// The native bitmap: a cairo image surface. It holds what owns the
// surface's pixel memory (the RGBA image a memory surface draws into), so
// the surface stays valid as long as the bitmap does. A memory surface's
// own bitmap holds the image's straight-alpha pixels, which are valid
// cairo pixels only while the image is opaque; imageToBitmap makes a
// premultiplied one.
class IWin32Bitmap : public virtual IBase {
public:
  virtual cairo_surface_t* getHandle() = 0;
};

// Only a holder of the surface: every image operation throws "Not implemented".
class CWin32Bitmap : public CObject, public virtual IWin32Bitmap, public virtual IImage {
public:
  // Takes the caller's reference of the surface.
  CWin32Bitmap(cairo_surface_t* surface, IBase* pixelOwner = nullptr);
  ~CWin32Bitmap() override;

  cairo_surface_t* getHandle() override { return surface; }

  void getSize(int32_t& width, int32_t& height) const override;
  int32_t getWidth() const override;
  int32_t getHeight() const override;
  bool isOpaque() const override;
  P<IPixelFormat> getPixelFormat() override;
  P<IImageScan> tryCreateScan(IPixelFormat* wanted, SImageScanArea area = {},
                              IImageScanConverterFactory* factory = nullptr) override;
  P<IImageScan> createScan(IPixelFormat* wanted, SImageScanArea area = {},
                           IImageScanConverterFactory* factory = nullptr) override;
  void setUserObject(IBase* object) override;
  P<IBase> getUserObject() override;
  void setAttachedObject(IBase* object) override;
  P<IBase> getAttachedObject() override;

private:
  cairo_surface_t* surface;
  P<IBase> pixelOwner;
};

} // namespace veko::gui::win32

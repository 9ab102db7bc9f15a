#pragma once

#include <cstdint>

#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/win32/draw/CDCDrawBase.h"
#include "veko/gui/win32/draw/CWin32Bitmap.h"
#include "veko/gui/draw/IImageDraw.h"

namespace veko::gui::win32 {

// The memory drawing surface: a cairo ARGB32 image surface over the pixel
// block of an RGBA image in the DIB layout (bytes blue, green, red, alpha),
// so drawing and reading share the pixels without a copy. Cairo keeps
// premultiplied pixels and this image does not, so cairo draws only while
// the image is opaque and the opacity full; then the alpha bytes of the
// touched rectangle are set to 255. Everything else is blended by this
// class with the toolkit's own arithmetic: pixels, lines and rectangles in
// software, ellipses and text through a scratch surface whose coverage
// becomes alpha, images by the scan compositing routines. Every software
// blend stays inside the current clip.
class CDIBDraw : public CDCDrawBase, public virtual IImageDraw {
public:
  // Opaque black.
  CDIBDraw(int32_t width, int32_t height);
  ~CDIBDraw() override;

  static P<CDIBDraw> create(int32_t width, int32_t height);
  // A bitmap of the image's pixels composed over transparent black, as a
  // cairo surface (premultiplied) for native use such as menu pictures.
  static P<CWin32Bitmap> imageToBitmap(IImage* image);

  P<IRGBAImage> getRGBAImage() { return image; }
  P<CWin32Bitmap> getBitmap() { return bitmap; }
  P<IImage> getImage() override { return image; }
  int32_t getWidth() const { return width; }
  int32_t getHeight() const { return height; }

  void drawImage(const SPoint& p, IImage* source, const CRect* sourceRect, int32_t flag) override;
  void drawImageScaled(const CRect& rect, IImage* source, const CRect* sourceRect, int32_t flag) override;

protected:
  void blendPixel(const SPoint& p) override;
  void blendLine(const SPoint& from, const SPoint& to) override;
  void blendRect(const CRect& rect) override;
  void blendFillRect(const CRect& rect) override;
  void blendEllipse(const CRect& rect, int32_t penWidth) override;
  void blendFillEllipse(const CRect& rect) override;
  void blendText(const SPoint& p, const String& text) override;
  void blendTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                      ITextRuns* runs, double lineSpacing) override;
  bool canDrawDirect(const CRect& bounds) override;
  void finishDirectDraw(const CRect& bounds) override;

private:
  enum class Coverage { Shape, Text };
  template <class Draw>
  void blendThroughScratch(const CRect& bounds, Coverage coverage, Draw&& draw);
  // The device rectangle the software blends may touch: the clip within the image.
  CRect blendArea(const CRect& device) const;
  void blendSpan(uint8_t* pixel, int32_t count);
  void composeScan(IImageScan& scan, int32_t sourceX, const CRect& device, bool sourceOpaque);
  void beginPixelAccess();
  void endPixelAccess(const CRect& device);

  P<CWin32Bitmap> bitmap;
  cairo_surface_t* surface = nullptr;
  P<CRGBAImage> image;
  int32_t width = 0;
  int32_t height = 0;
  P<CDIBDraw> scratch;
};

} // namespace veko::gui::win32

/*
 * Ties the lifetime of a cairo surface to the bitmap object and routes its image operations to one
 * shared throwing helper.
 */
#include "veko/gui/win32/draw/CWin32Bitmap.h"

#include "veko/errors/CException.h"

namespace veko::gui::win32 {

namespace {

// The attribute tells the compiler that control never comes back, which is why the operations
// below that have a result need no return statement.
[[noreturn]] void notImplemented() {
  throw CException(String::fromLiteral("Not implemented"), String());
}

} // namespace

CWin32Bitmap::CWin32Bitmap(cairo_surface_t* surface, IBase* pixelOwner) : surface(surface), pixelOwner(pixelOwner) {}

CWin32Bitmap::~CWin32Bitmap() {
  // This runs before the members are destroyed, so the surface is let go while pixelOwner still
  // holds the pixel memory. A null surface is skipped.
  if (surface) cairo_surface_destroy(surface);
}

void CWin32Bitmap::getSize(int32_t&, int32_t&) const { notImplemented(); }
int32_t CWin32Bitmap::getWidth() const { notImplemented(); }
int32_t CWin32Bitmap::getHeight() const { notImplemented(); }
bool CWin32Bitmap::isOpaque() const { notImplemented(); }
P<IPixelFormat> CWin32Bitmap::getPixelFormat() { notImplemented(); }
P<IImageScan> CWin32Bitmap::tryCreateScan(IPixelFormat*, SImageScanArea, IImageScanConverterFactory*) {
  notImplemented();
}
P<IImageScan> CWin32Bitmap::createScan(IPixelFormat*, SImageScanArea, IImageScanConverterFactory*) {
  notImplemented();
}
void CWin32Bitmap::setUserObject(IBase*) { notImplemented(); }
P<IBase> CWin32Bitmap::getUserObject() { notImplemented(); }
void CWin32Bitmap::setAttachedObject(IBase*) { notImplemented(); }
P<IBase> CWin32Bitmap::getAttachedObject() { notImplemented(); }

} // namespace veko::gui::win32

/*
 * Wraps an icon handle, which the destructor destroys only if the icon is marked as owned at that
 * moment; size and pixels are looked up through the handle on each call.
 */
#include "veko/win32/icons/CIcon.h"

#include "veko/gui/image/IRGBAImage.h"

namespace veko::win32 {

CIcon::CIcon(IconHandle h, bool o) : handle(h), owned(o) {}

CIcon::~CIcon() {
  if (owned) destroyHandle(handle);
}

void CIcon::getSize(int32_t& width, int32_t& height) {
  // Both stay 0 when the handle has no image.
  width = 0;
  height = 0;
  if (P<gui::IRGBAImage> image = findIconImage(handle)) image->getSize(width, height);
}

P<gui::IRGBAImage> CIcon::getImage() { return findIconImage(handle); }

} // namespace veko::win32

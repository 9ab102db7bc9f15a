/*
 * Makes a cairo pattern from a packed colour and runs the brush's release and removal under its
 * cache's lock. The top byte is dropped and red is the low byte, so 0x000000FF gives pure red.
 */
#include "veko/gui/win32/fonts/CBrush.h"

namespace veko::gui::win32 {

CBrush::CBrush(IBrushCache* owner, uint32_t color)
    : owner(owner), color(color & 0xFFFFFFu),
      pattern(cairo_pattern_create_rgb((color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                                       ((color >> 16) & 0xFF) / 255.0)) {}

CBrush::~CBrush() {
  cairo_pattern_destroy(pattern);
  if (IBrushCache* cache = owner.load()) {
    // When release leads here, this thread already holds the lock, so it must be recursive.
    cache->lockBrushCache();
    cache->takeOutBrush(this);
    cache->unlockBrushCache();
  }
}

void CBrush::release() {
  IBrushCache* cache = owner.load();
  if (!cache) {
    CObject::release();
    return;
  }
  // The cache is read before: the release may delete this brush.
  cache->lockBrushCache();
  CObject::release();
  cache->unlockBrushCache();
}

} // namespace veko::gui::win32

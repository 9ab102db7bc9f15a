#pragma once

#include <atomic>
#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/gui/win32/fonts/IWin32Brush.h"

namespace veko::gui::win32 {

class CBrush;

// What a brush needs of the cache that shares it (the window system): the
// cache's recursive lock, under which a brush's last release runs, and the
// take-out of a brush that is going.
class IBrushCache {
public:
  virtual void lockBrushCache() = 0;
  virtual void unlockBrushCache() = 0;
  virtual void takeOutBrush(CBrush* brush) = 0;

protected:
  ~IBrushCache() = default;
};

// A solid brush of one 0x00BBGGRR colour, shared through its owner's cache,
// which holds it without a reference. Its final release and its take-out
// from the cache run under the owner's lock, so a lookup on another thread
// never hands out a brush whose count reached zero. An owner that ends
// first clears itself with clearOwner; the brush then ends on its own.
class CBrush : public CObject, public virtual IWin32Brush {
public:
  CBrush(IBrushCache* owner, uint32_t color);
  ~CBrush() override;

  void release() override;
  cairo_pattern_t* getHandle() override { return pattern; }
  uint32_t getColor() const { return color; }
  void clearOwner() { owner.store(nullptr); }

private:
  std::atomic<IBrushCache*> owner;
  uint32_t color;
  cairo_pattern_t* pattern;
};

} // namespace veko::gui::win32

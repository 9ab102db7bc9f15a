#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko {

// An icon loaded from an icon URI (IIconFactory).
class IIcon : public virtual IBase {
public:
  // Width and height in pixels; 0 x 0 for an icon that lost its pixels.
  virtual void getSize(int32_t& width, int32_t& height) = 0;
};

} // namespace veko

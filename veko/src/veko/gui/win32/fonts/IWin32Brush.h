#pragma once

#include <cairo.h>

#include "veko/base/IBase.h"

namespace veko::gui::win32 {

// A solid brush of one colour; the native brush is a cairo solid pattern,
// owned by the brush object.
class IWin32Brush : public virtual IBase {
public:
  virtual cairo_pattern_t* getHandle() = 0;
};

} // namespace veko::gui::win32

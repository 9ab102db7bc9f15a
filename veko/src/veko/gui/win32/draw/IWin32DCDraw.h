#pragma once

#include <cairo.h>

#include "veko/gui/draw/IDraw.h"
#include "veko/gui/draw/IDrawState.h"
#include "veko/gui/draw/IFont.h"
#include "veko/gui/text/ITextRuns.h"

namespace veko::gui::win32 {

// A drawing surface of this back end; its device context is a cairo
// context, for painting code that must call cairo itself.
class IWin32DCDraw : public virtual IDraw {
public:
  virtual cairo_t* getHDC() = 0;
};

} // namespace veko::gui::win32

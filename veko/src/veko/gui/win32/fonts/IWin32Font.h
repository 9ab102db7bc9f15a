#pragma once

#include <pango/pango.h>

#include "veko/gui/draw/IFont.h"

namespace veko::gui::win32 {

// A font of this back end: its native handle is a Pango font description,
// still owned by the font object.
class IWin32Font : public virtual IFont {
public:
  virtual PangoFontDescription* getHandle() = 0;
};

} // namespace veko::gui::win32

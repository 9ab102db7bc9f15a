#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko::gui {

enum FontStyle : int32_t { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

// A font of the window system; it never changes once made. Sizes are in the
// toolkit's unit: the point size of the cell height divided by 0.6 (a 9 pt
// cell is size 15).
class IFont : public virtual IBase {
public:
  virtual String getFaceName() = 0;
  // FontStyle bits.
  virtual int32_t getStyle() = 0;
  // 1 antialiased, 0 not, -1 unspecified.
  virtual int32_t getAntialiasing() = 0;
  virtual int32_t getSize() = 0;
  virtual int32_t getAscent() = 0;
  virtual int32_t getDescent() = 0;
  virtual int32_t getExternalLeading() = 0;
  // A new font; size -1 keeps this font's size, style -1 its style. The
  // options are the back end's to read.
  virtual P<IFont> createDerivedFont(int32_t size, int32_t style, int64_t options) = 0;
};

} // namespace veko::gui

#pragma once

#include <cstdint>
#include <string>

#include <pango/pango.h>

#include "veko/base/CObject.h"
#include "veko/gui/win32/fonts/IWin32Font.h"

namespace veko::gui::win32 {

// A font over a Pango font description, measured once when it is made: the
// face Pango actually chose, the style bits, the toolkit size and the line
// metrics in pixels. Pango has no cell height of its own: the ascent plus
// the descent stand for it, and the gap Pango puts between lines is the
// external leading. Underline and strike-out are not part of a Pango
// description; the font keeps them as style bits and text drawing applies
// them as attributes.
class CFont : public CObject, public virtual IWin32Font {
public:
  // The toolkit's default GUI font where no other is given (size 15 at 96 DPI).
  static constexpr const char* defaultDescription = "Sans 9";
  static constexpr int32_t defaultPointSize = 9;

  // Measured in `context` (its resolution is the device's), or in a context
  // at the display's resolution when it is null. `decorations` carries the
  // underline and strike-out bits; antialiasing is 1, 0 or -1 (unspecified).
  CFont(PangoFontDescription* handle, PangoContext* context, bool ownsHandle, int32_t antialiasing = -1,
        int32_t decorations = 0);
  ~CFont() override;

  // A font over a copy of the description parsed from text such as "DejaVu Sans 9".
  static P<CFont> fromDescription(const char* description, PangoContext* context = nullptr);

  String getFaceName() override { return faceName; }
  int32_t getStyle() override { return style; }
  int32_t getAntialiasing() override { return antialiasing; }
  int32_t getSize() override { return size; }
  int32_t getAscent() override { return ascent; }
  int32_t getDescent() override { return descent; }
  int32_t getExternalLeading() override { return externalLeading; }
  // Size -1 keeps this size, style -1 this style; the options are ignored.
  P<IFont> createDerivedFont(int32_t size, int32_t style, int64_t options) override;
  PangoFontDescription* getHandle() override { return handle; }

  // The em height in pixels the font was measured at (the Win32 character
  // height): what createDerivedFont asks for is visible here.
  int32_t getPixelSize() const { return pixelSize; }

private:
  PangoFontDescription* handle;
  bool ownsHandle;
  String faceName;
  int32_t style = 0;
  int32_t antialiasing;
  int32_t size = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t externalLeading = 0;
  int32_t pixelSize = 0;
};

// The style bits of a font that may not be ours (0 for null).
int32_t fontDecorations(IFont* font);

// The CSS declarations that make GTK draw in the font: family, size in
// pixels or points, weight, style and the underline and strike-out bits.
std::string fontToCss(const PangoFontDescription* font, int32_t decorations);

} // namespace veko::gui::win32

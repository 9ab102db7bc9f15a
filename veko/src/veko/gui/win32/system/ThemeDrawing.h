#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "veko/gui/CColor.h"
#include "veko/text/String.h"
#include "veko/values/CRect.h"

namespace veko::gui::win32::theme {

// Results of the theme calls, as the visual-styles API reports them.
inline constexpr int32_t Ok = 0;
inline constexpr int32_t Fail = static_cast<int32_t>(0x80004005u);

// The one part a "Button" theme draws, and its states.
inline constexpr int32_t PushButton = 1;
inline constexpr int32_t PushNormal = 1;
inline constexpr int32_t PushHot = 2;
inline constexpr int32_t PushPressed = 3;
inline constexpr int32_t PushDisabled = 4;
inline constexpr int32_t PushDefaulted = 5;

// Text formats drawThemeText honours.
inline constexpr uint32_t TextCenter = 0x01;
inline constexpr uint32_t TextRight = 0x02;
inline constexpr uint32_t TextVCenter = 0x04;
inline constexpr uint32_t TextBottom = 0x08;
inline constexpr uint32_t TextWordBreak = 0x10;
inline constexpr uint32_t TextSingleLine = 0x20;
inline constexpr uint32_t TextNoClip = 0x100;

// A style context for the class list ("Button" gives a GtkButton's); null
// for a list it has no widget for.
GtkStyleContext* openTheme(const char* classList);

// Background and frame of the part in the state, clipped to `clip` when
// given; Fail for a null theme or context, or a part or state it lacks.
int32_t drawBackground(GtkStyleContext* theme, cairo_t* cr, int32_t part, int32_t state, const CRect& rect,
                       const CRect* clip);
// The focus ring GTK draws inside the rectangle.
int32_t drawFocus(GtkStyleContext* theme, cairo_t* cr, int32_t part, int32_t state, const CRect& rect);
// Whether the background leaves pixels of the rectangle uncovered (rounded
// corners, translucent colours): it is rendered once and looked at.
bool isPartiallyTransparent(GtkStyleContext* theme, int32_t part, int32_t state);
// The rectangle inside the border and the padding of the state, and back.
int32_t getContentRect(GtkStyleContext* theme, int32_t part, int32_t state, const CRect& bounds, CRect& content);
int32_t getExtent(GtkStyleContext* theme, int32_t part, int32_t state, const CRect& content, CRect& extent);
// The first `length` characters of the text (all for -1) in the theme's
// colour for the state unless a colour is given, placed in the rectangle by
// the format; the font is the theme's unless one is given.
int32_t drawText(GtkStyleContext* theme, cairo_t* cr, int32_t part, int32_t state, const String& text, int32_t length,
                 uint32_t format, const CRect& rect, const PangoFontDescription* font, const CColor* color = nullptr);

// The layout at (x, y) in the colour, or as the style draws text without one.
void renderLayout(GtkStyleContext* style, cairo_t* cr, int x, int y, PangoLayout* layout, const CColor* color);

} // namespace veko::gui::win32::theme

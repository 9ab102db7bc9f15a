/*
 * Wraps a Pango font description as a toolkit font, derives new fonts from it and writes a
 * description out as CSS. The constructor measures once and stores face name, metrics, style and
 * toolkit size, so later queries need no Pango context. createDerivedFont turns a toolkit size
 * back into a character height and goes through the same constructor. Underline and strike-out
 * have no place in a font description, so they travel beside it as decoration flags.
 */
#include "veko/gui/win32/fonts/CFont.h"

#include <algorithm>

#include <cmath>

#include <pango/pangocairo.h>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/gui/system/WindowSystem.h"
#include "veko/text/Localize.h"

namespace veko::gui::win32 {

namespace {

constexpr int32_t boldWeight = 700;

// A context at the display's resolution stands for the screen's device context.
PangoContext* createScreenContext() {
  // The caller owns the returned context and must unref it.
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  pango_cairo_context_set_resolution(context, scaleToDisplayDpi(96));
  return context;
}

// Gives the size in pixels. An absolute size is already in pixels, while points are scaled by the
// resolution: 12 points at 96 DPI are 12 * 96 / 72 = 16.
int32_t emPixels(const PangoFontDescription* desc, double dpi) {
  const double units = pango_font_description_get_size(desc);
  const double pixels = pango_font_description_get_size_is_absolute(desc) ? units / PANGO_SCALE
                                                                          : units / PANGO_SCALE * dpi / 72.0;
  return static_cast<int32_t>(std::lround(pixels));
}

} // namespace

CFont::CFont(PangoFontDescription* handle, PangoContext* context, bool ownsHandle, int32_t antialiasing,
             int32_t decorations)
    : handle(handle), ownsHandle(ownsHandle), antialiasing(antialiasing) {
  // A context made here is unreferenced once measuring is done; one passed in stays the caller's.
  PangoContext* measuring = context ? context : createScreenContext();
  // A context without a resolution of its own has its font map's; one that
  // reports 0 measures as if it had 72 DPI.
  double dpi = pango_cairo_context_get_resolution(measuring);
  // Pango reports a negative resolution when none was set on the context.
  if (dpi < 0) dpi = pango_cairo_font_map_get_resolution(PANGO_CAIRO_FONT_MAP(pango_context_get_font_map(measuring)));
  if (dpi <= 0) dpi = 72;

  PangoFont* font = pango_context_load_font(measuring, handle);
  if (font) {
    // The name is taken from the font that was actually loaded, which may be a substitute for the
    // family requested. Only if nothing loads is the requested family used.
    PangoFontDescription* chosen = pango_font_describe(font);
    if (const char* family = pango_font_description_get_family(chosen)) faceName = String::fromUTF8(family);
    pango_font_description_free(chosen);
    g_object_unref(font);
  } else if (const char* family = pango_font_description_get_family(handle)) {
    faceName = String::fromUTF8(family);
  }
  PangoFontMetrics* metrics = pango_context_get_metrics(measuring, handle, nullptr);
  ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
  descent = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
  const int32_t lineHeight = PANGO_PIXELS(pango_font_metrics_get_height(metrics));
  // Leading is what the line height has beyond ascent and descent. It stays 0 when Pango reports
  // no height or a smaller one.
  externalLeading = lineHeight > ascent + descent ? lineHeight - ascent - descent : 0;
  pango_font_metrics_unref(metrics);
  pixelSize = emPixels(handle, dpi);
  if (!context) g_object_unref(measuring);

  // The weight asked for, as GDI reports tmWeight: 600 is not bold, 700 is.
  if (pango_font_description_get_weight(handle) >= boldWeight) style |= FontBold;
  // Oblique counts as italic too, since the toolkit style has a single flag for both.
  if (pango_font_description_get_style(handle) != PANGO_STYLE_NORMAL) style |= FontItalic;
  style |= decorations & (FontUnderline | FontStrikeOut);

  // The toolkit size: points of the cell height, over 0.6.
  const int32_t cellPoints = static_cast<int32_t>((ascent + descent) * 72 / static_cast<int32_t>(dpi));
  // A cell of 20 pixels at 96 DPI is 20 * 72 / 96 = 15 points, which gives size 25. Both steps
  // drop fractions.
  size = static_cast<int32_t>(cellPoints / 0.6);
}

CFont::~CFont() {
  if (ownsHandle && handle) pango_font_description_free(handle);
}

P<CFont> CFont::fromDescription(const char* description, PangoContext* context) {
  return P<CFont>(new CFont(pango_font_description_from_string(description), context, true), adoptRef);
}

// A size or style of -1 keeps this font's own value. The third argument is ignored.
P<IFont> CFont::createDerivedFont(int32_t newSize, int32_t newStyle, int64_t) {
  if (newSize == -1) newSize = size;
  if (newStyle == -1) newStyle = style;
  const int32_t dpi = scaleToDisplayDpi(96);
  // Size 15 at 96 DPI is a character height of 12 pixels.
  const int32_t height = static_cast<int32_t>((newSize * dpi / 72) * 0.6);

  PangoFontDescription* derived = pango_font_description_copy(handle);
  // A height of 0 asks for the default size, as a Win32 font height of 0 does.
  if (height > 0) {
    pango_font_description_set_absolute_size(derived, static_cast<double>(height) * PANGO_SCALE);
  } else {
    pango_font_description_set_size(derived, defaultPointSize * PANGO_SCALE);
  }
  // Only bold or normal survives derivation: a font of weight 600 has no bold flag, so even a
  // derivation that keeps the style gives it normal weight.
  pango_font_description_set_weight(derived, (newStyle & FontBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(derived, (newStyle & FontItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

  PangoContext* screen = createScreenContext();
  // Loading is tried first, so a description without a usable font ends in an error instead of a
  // CFont.
  PangoFont* probe = pango_context_load_font(screen, derived);
  g_object_unref(screen);
  if (!probe) {
    pango_font_description_free(derived);
    throw CError(localize("veko.gui.win32.CFont.createDerivedFont", "Error creating a derived font from '%NAME%'.")
                     .replace(String::fromLiteral("%NAME%"), faceName));
  }
  g_object_unref(probe);
  // The new font takes over the description and frees it in its destructor. Its decorations come
  // from newStyle.
  return P<IFont>(new CFont(derived, nullptr, true, antialiasing, newStyle), adoptRef);
}

std::string fontToCss(const PangoFontDescription* font, int32_t decorations) {
  std::string css;
  if (const char* family = pango_font_description_get_family(font)) {
    std::string quoted;
    for (const char* c = family; *c; ++c) {
      // Quotes and backslashes are escaped, as they would otherwise end or alter the quoted CSS
      // string.
      if (*c == '"' || *c == '\\') quoted += '\\';
      quoted += *c;
    }
    css += "font-family: \"" + quoted + "\"; ";
  }
  if (const int size = pango_font_description_get_size(font); size > 0) {
    char number[32];
    // This formatter writes a decimal point in every locale, where a comma would break the CSS. A
    // size of 10.5 points becomes "10.500pt".
    g_ascii_formatd(number, sizeof number, "%.3f", static_cast<double>(size) / PANGO_SCALE);
    css += std::string("font-size: ") + number + (pango_font_description_get_size_is_absolute(font) ? "px; " : "pt; ");
  }
  // GTK's CSS takes only 100 to 900 in steps of 100 and drops any other
  // weight: the nearest of those is given.
  const int weight = std::clamp((static_cast<int>(pango_font_description_get_weight(font)) + 50) / 100, 1, 9) * 100;
  css += "font-weight: " + std::to_string(weight) + "; ";
  const PangoStyle slant = pango_font_description_get_style(font);
  css += slant == PANGO_STYLE_ITALIC    ? "font-style: italic; "
         : slant == PANGO_STYLE_OBLIQUE ? "font-style: oblique; "
                                        : "font-style: normal; ";
  std::string lines;
  // Each word brings its own leading space, so both together give "text-decoration-line: underline
  // line-through;".
  if (decorations & FontUnderline) lines += " underline";
  if (decorations & FontStrikeOut) lines += " line-through";
  css += "text-decoration-line:" + (lines.empty() ? std::string(" none") : lines) + ";";
  return css;
}

// Supplies the flags that fontToCss takes as decorations; a null font has none.
int32_t fontDecorations(IFont* font) {
  return font ? font->getStyle() & (FontUnderline | FontStrikeOut) : 0;
}

} // namespace veko::gui::win32

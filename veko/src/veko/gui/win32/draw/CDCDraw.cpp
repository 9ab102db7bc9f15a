/*
 * Supplies the blending half of the drawing surface. The base class calls a blend method when its
 * alpha is between 0 and 255, and the shape and text forms repeat the matching paint method with
 * the effective opacity as source alpha. Since cairo does the mixing on the target itself, no
 * intermediate bitmap is involved.
 */
#include "veko/gui/win32/draw/CDCDraw.h"

namespace veko::gui::win32 {

CDCDraw::CDCDraw(cairo_t* context, GtkWidget* window, bool ownsContext, const PangoFontDescription* font) {
  attachDC(context, window, ownsContext, font);
}

P<CDCDraw> CDCDraw::forDrawSignal(GtkWidget* widget, cairo_t* context) {
  PangoFontDescription* font = nullptr;
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  // The style context hands out a newly allocated description, which this function has to free.
  gtk_style_context_get(style, gtk_style_context_get_state(style), GTK_STYLE_PROPERTY_FONT, &font, nullptr);
  P<CDCDraw> draw(new CDCDraw(context, widget, false, font), adoptRef);
  // Can be freed here because attachDC has already made its own copy during construction.
  if (font) pango_font_description_free(font);
  return draw;
}

void CDCDraw::blendPixel(const SPoint& p) {
  paintPixel(p, getEffectiveOpacity());
}

void CDCDraw::blendLine(const SPoint& from, const SPoint& to) {
  paintLine(from, to, getEffectiveOpacity());
}

void CDCDraw::blendRect(const CRect& rect) {
  paintRect(rect, getEffectiveOpacity());
}

void CDCDraw::blendFillRect(const CRect& rect) {
  paintFillRect(rect, getEffectiveOpacity());
}

void CDCDraw::blendEllipse(const CRect& rect, int32_t penWidth) {
  paintEllipse(rect, penWidth, getEffectiveOpacity());
}

void CDCDraw::blendFillEllipse(const CRect& rect) {
  paintFillEllipse(rect, getEffectiveOpacity());
}

void CDCDraw::blendText(const SPoint& p, const String& text) {
  paintText(p, text, getEffectiveOpacity());
}

void CDCDraw::blendTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                             ITextRuns* runs, double lineSpacing) {
  // Each line comes back to blendText.
  drawTextBlockDirect(rect, text, alignX, alignY, clip, runs, lineSpacing);
}

} // namespace veko::gui::win32

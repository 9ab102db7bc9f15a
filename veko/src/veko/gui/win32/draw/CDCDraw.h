#pragma once

#include <gtk/gtk.h>

#include "veko/gui/win32/draw/CDCDrawBase.h"

namespace veko::gui::win32 {

// The drawing surface over a window's cairo context, as a widget's "draw"
// signal hands it over. Cairo composes with opacity by itself here, so the
// blending forms draw the same cairo paths with the effective opacity.
class CDCDraw : public CDCDrawBase {
public:
  // The font is the caller's description (null: the toolkit's default).
  CDCDraw(cairo_t* context, GtkWidget* window, bool ownsContext, const PangoFontDescription* font = nullptr);

  // The surface for one run of a widget's draw handler, in the widget's font;
  // the context stays the caller's.
  static P<CDCDraw> forDrawSignal(GtkWidget* widget, cairo_t* context);

protected:
  void blendPixel(const SPoint& p) override;
  void blendLine(const SPoint& from, const SPoint& to) override;
  void blendRect(const CRect& rect) override;
  void blendFillRect(const CRect& rect) override;
  void blendEllipse(const CRect& rect, int32_t penWidth) override;
  void blendFillEllipse(const CRect& rect) override;
  void blendText(const SPoint& p, const String& text) override;
  void blendTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                      ITextRuns* runs, double lineSpacing) override;
};

} // namespace veko::gui::win32

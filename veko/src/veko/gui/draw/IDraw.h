#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/CColor.h"
#include "veko/gui/Geometry.h"
#include "veko/text/String.h"

namespace veko {
class IIcon;
}

namespace veko::gui {

class IDrawState;
class IFont;
class IImage;
class ITextRuns;

// The drawing surface painting code gets: one current colour, an opacity
// (the product of the opacity and its factor counts), a font, a movable
// origin and a stack of clip rectangles, all in integer logical pixels (the
// device position is the logical one plus the origin). Doubles given for
// coordinates are truncated toward zero.
class IDraw : public virtual IBase {
public:
  virtual void setColor(CColor color) = 0;
  virtual CColor getColor() = 0;
  // Clamped to 0..1.
  virtual void setOpacity(double opacity) = 0;
  // The opacity alone, not multiplied by the factor.
  virtual double getOpacity() = 0;
  // Multiplies the opacity factor, clamped to 0..1.
  virtual void multiplyOpacity(double factor) = 0;
  virtual void setFont(const P<IFont>& font) = 0;
  virtual P<IFont> getFont() = 0;

  // Moves the origin by delta.
  virtual void translate(const SPoint& delta) = 0;
  // Narrows the clip to rect (intersected with the current clip) and pushes it.
  virtual void pushClip(const CRect& rect) = 0;
  // Back to the previous clip; the bottom entry stays.
  virtual void popClip() = 0;
  // Replaces the top clip, clipped against the entry below it; with only the
  // bottom entry it pushes.
  virtual void replaceClip(const CRect& rect) = 0;
  // The top clip in logical coordinates.
  virtual CRect getClip() = 0;
  virtual P<IDrawState> saveState() = 0;
  virtual void restoreState(const P<IDrawState>& state) = 0;

  virtual int32_t getTextWidth(const String& text) = 0;
  // The extent of one line of text in the current font.
  virtual SSize getTextSize(const String& text) = 0;

  virtual void drawPixel(const SPoint& point) = 0;
  // One pixel wide, both end points included.
  virtual void drawLine(const SPoint& from, const SPoint& to) = 0;
  // A one-pixel outline.
  virtual void drawRect(const CRect& rect) = 0;
  virtual void fillRect(const CRect& rect) = 0;
  // The outline of the inscribed ellipse.
  virtual void drawEllipse(const CRect& rect, int32_t penWidth) = 0;
  // Filled, with a one-pixel outline in the same colour.
  virtual void fillEllipse(const CRect& rect) = 0;
  // One line, its top-left corner at the point.
  virtual void drawText(const SPoint& point, const String& text) = 0;
  // One line aligned inside rect: 0 left or top, 0.5 centred, 1 right or
  // bottom; with clip the drawing stays inside rect.
  virtual void drawTextInRect(const CRect& rect, const String& text, double alignX, double alignY, bool clip) = 0;
  // The text shortened with "…" (U+2026) to fit maxWidth.
  virtual String fitText(const String& text, int32_t maxWidth) = 0;
  // Wrapped text: {widest line, total height}; lineCount (when given) gets
  // the number of lines. runs may be null (plain text).
  virtual SSize measureTextBlock(const String& text, int32_t maxWidth, int32_t* lineCount, ITextRuns* runs,
                                 double lineSpacing) = 0;
  virtual void drawTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                             ITextRuns* runs, double lineSpacing) = 0;
  // The image at its natural size; source (when given) is the part drawn.
  // The flag is read by no surface.
  virtual void drawImage(const SPoint& point, IImage* image, const CRect* source, int32_t flag) = 0;
  // The image (or its source part) stretched to rect.
  virtual void drawImageScaled(const CRect& rect, IImage* image, const CRect* source, int32_t flag) = 0;
  virtual void drawIcon(const SPoint& point, IIcon* icon) = 0;
  // Does nothing on every surface.
  virtual void flush() = 0;
};

} // namespace veko::gui

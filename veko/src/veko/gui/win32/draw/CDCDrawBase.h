#pragma once

#include <algorithm>
#include <cstdint>

#include <cairo.h>
#include <gtk/gtk.h>
#include <pango/pango.h>

#include "veko/base/CObject.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/win32/draw/IWin32DCDraw.h"

namespace veko::gui::win32 {

// The drawing surface over a cairo context: current colour, opacity, font,
// origin and clip stack, with pixels, lines, rectangles and ellipses drawn
// unantialiased and text laid out by Pango. Every primitive asks the
// subclass whether it may draw straight into the context (canDrawDirect,
// here: full opacity); if not it goes to the subclass's blending form.
// Logical coordinates are device coordinates minus the origin; the cairo
// context is translated with the origin, so cairo calls take logical
// coordinates too, while the clip stack is kept in device coordinates.
// "Device coordinates" are the context's user space when it was attached.
class CDCDrawBase : public CObject, public virtual IWin32DCDraw {
public:
  class IDCDrawBaseState : public virtual IDrawState {
  public:
    virtual CColor getColor() = 0;
    virtual double getOpacityFactor() = 0;
    virtual double getOpacity() = 0;
    virtual P<IFont> getFont() = 0;
    virtual SPoint getOrigin() = 0;
    virtual const TSimpleArray<CRect>& getClipStack() = 0;
  };

  class CDCDrawBaseState : public CObject, public virtual IDCDrawBaseState {
  public:
    CDCDrawBaseState(CColor color, double opacityFactor, double opacity, const P<IFont>& font, SPoint origin,
                     const TSimpleArray<CRect>& clipStack);
    CColor getColor() override { return color; }
    double getOpacityFactor() override { return opacityFactor; }
    double getOpacity() override { return opacity; }
    P<IFont> getFont() override { return font; }
    SPoint getOrigin() override { return origin; }
    const TSimpleArray<CRect>& getClipStack() override { return clipStack; }

  private:
    CColor color;
    double opacityFactor;
    double opacity;
    P<IFont> font;
    SPoint origin;
    TSimpleArray<CRect> clipStack{10};
  };

  ~CDCDrawBase() override;

  void setColor(CColor color) override;
  CColor getColor() override { return color; }
  void setOpacity(double opacity) override;
  double getOpacity() override { return opacity; }
  void multiplyOpacity(double factor) override;
  void setFont(const P<IFont>& font) override;
  P<IFont> getFont() override { return font; }
  void translate(const SPoint& delta) override;
  void pushClip(const CRect& rect) override;
  void popClip() override;
  void replaceClip(const CRect& rect) override;
  CRect getClip() override;
  P<IDrawState> saveState() override;
  void restoreState(const P<IDrawState>& state) override;
  int32_t getTextWidth(const String& text) override;
  SSize getTextSize(const String& text) override;
  void drawPixel(const SPoint& p) override;
  void drawLine(const SPoint& from, const SPoint& to) override;
  void drawRect(const CRect& rect) override;
  void fillRect(const CRect& rect) override;
  void drawEllipse(const CRect& rect, int32_t penWidth) override;
  void fillEllipse(const CRect& rect) override;
  void drawText(const SPoint& p, const String& text) override;
  void drawTextInRect(const CRect& rect, const String& text, double alignX, double alignY, bool clip) override;
  String fitText(const String& text, int32_t maxWidth) override;
  SSize measureTextBlock(const String& text, int32_t maxWidth, int32_t* lineCount, ITextRuns* runs,
                         double lineSpacing) override;
  void drawTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip, ITextRuns* runs,
                     double lineSpacing) override;
  void drawImage(const SPoint& p, IImage* image, const CRect* source, int32_t flag) override;
  void drawImageScaled(const CRect& rect, IImage* image, const CRect* source, int32_t flag) override;
  void drawIcon(const SPoint& p, IIcon* icon) override;
  void flush() override {}
  cairo_t* getHDC() override { return cr; }

  SPoint getOrigin() const { return origin; }
  double getEffectiveOpacity() const { return effective; }
  int32_t getAlpha() const { return alpha; }
  // The clip on top of the stack, in device coordinates.
  const CRect& getClipRect() const { return clipRect; }

protected:
  CDCDrawBase();

  // Takes the context: saves the caller's cairo state (given back at the
  // end), reads the clip, selects the font (a description of the caller's;
  // null for the toolkit's default) and resets colour and opacity.
  virtual void attachDC(cairo_t* context, GtkWidget* window, bool ownsContext,
                        const PangoFontDescription* currentFont = nullptr);
  // Gives the context back (restored, destroyed when owned); a subclass
  // whose pixels the context draws into calls it before they go.
  void detachDC();
  // The icon at its natural size, opaque whatever the opacity.
  virtual void drawIconPlain(const SPoint& p, IIcon* icon);
  virtual void blendPixel(const SPoint& p) = 0;
  virtual void blendLine(const SPoint& from, const SPoint& to) = 0;
  virtual void blendRect(const CRect& rect) = 0;
  virtual void blendFillRect(const CRect& rect) = 0;
  virtual void blendEllipse(const CRect& rect, int32_t penWidth) = 0;
  virtual void blendFillEllipse(const CRect& rect) = 0;
  virtual void blendText(const SPoint& p, const String& text) = 0;
  virtual void blendTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                              ITextRuns* runs, double lineSpacing) = 0;
  virtual void setEffectiveOpacity(double value);
  // Device coordinates.
  virtual void applyClip(const CRect& device);
  virtual bool canDrawDirect(const CRect& bounds);
  virtual void finishDirectDraw(const CRect& bounds);

  // The cairo steps of the primitives, in logical coordinates, with the
  // current colour at `sourceAlpha`: the direct forms use 1, a window
  // context blends by drawing with the effective opacity.
  void paintPixel(const SPoint& p, double sourceAlpha);
  void paintLine(const SPoint& from, const SPoint& to, double sourceAlpha);
  void paintRect(const CRect& rect, double sourceAlpha);
  void paintFillRect(const CRect& rect, double sourceAlpha);
  void paintEllipse(const CRect& rect, int32_t penWidth, double sourceAlpha);
  void paintFillEllipse(const CRect& rect, double sourceAlpha);
  void paintText(const SPoint& p, const String& text, double sourceAlpha);
  // A laid-out text of any surface of this back end.
  void paintLayout(const SPoint& p, PangoLayout* lines, double sourceAlpha);
  void drawTextBlockDirect(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                           ITextRuns* runs, double lineSpacing);
  PangoLayout* layoutFor(const String& text);
  // The pixel extent of the text's layout.
  SSize layoutExtent(const String& text);
  // Whether the direct drawing being finished may have left alpha below
  // 255: cairo's "over" with an opaque colour makes every pixel it covers
  // opaque, so only antialiased text edges can.
  bool isPartialCoverage() const { return partialCoverage; }
  double getComplement() const { return complement; }

  // The part of an image drawn at p (device coordinates) that the clip
  // lets through: false when nothing. The source moves with the cut.
  bool clipImage(const SPoint& p, IImage* image, const CRect* source, CRect& device, CRect& part) const;
  // The source rectangle of an image: the given one or the whole image.
  static CRect sourceRect(IImage* image, const CRect* source);
  // A scan of part of the image in the DIB layout, with or without alpha.
  static P<IImageScan> scanImage(IImage* image, const CRect& part, bool withAlpha);
  // Sets the effective opacity for the length of one call and back.
  template <class Draw>
  void withFullOpacity(Draw&& draw);

private:
  void setSource(double sourceAlpha);
  // The scan's w x h pixels through a cairo surface at the device rectangle.
  void paintScan(IImageScan& scan, const CRect& device, bool opaque);
  void clipContext(const CRect& device);
  void applyFontToLayout();
  // The extent of one line shaped without a layout: false when the text
  // needs one (tabs, line ends, a fallback font whose height may differ).
  bool shapeExtent(const String& text, SSize& size);
  void prepareShaping();
  void forgetShaping();

  cairo_t* cr = nullptr;
  GtkWidget* window = nullptr;
  bool ownsContext = false;
  bool fromWindow = false;
  CColor color;
  double opacityFactor = 1.0;
  double opacity = 1.0;
  P<IFont> font;
  SPoint origin;
  double effective = 1.0;
  double complement = 0.0;
  int32_t alpha = 255;
  TSimpleArray<CRect> clipStack{10};
  CRect clipRect;
  PangoLayout* layout = nullptr;
  // The text the layout holds, so measuring and drawing one text lay it out once.
  String layoutText;
  bool partialCoverage = false;
  // The height of a line in the current font, -1 until measured.
  int32_t lineHeight = -1;
  PangoAttrList* noAttributes = nullptr;
  PangoFont* primaryFont = nullptr;
  PangoItem* latinItem = nullptr;
  PangoGlyphString* glyphs = nullptr;
};

template <class Draw>
void CDCDrawBase::withFullOpacity(Draw&& draw) {
  const double saved = effective;
  setEffectiveOpacity(1.0);
  try {
    draw();
  } catch (...) {
    setEffectiveOpacity(saved);
    throw;
  }
  setEffectiveOpacity(saved);
}

} // namespace veko::gui::win32

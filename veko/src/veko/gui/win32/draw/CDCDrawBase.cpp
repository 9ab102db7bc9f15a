/*
 * Draws shapes, text, images and icons on a cairo context while keeping its own colour, font,
 * opacity, origin and clip stack. attachDC has to run before any drawing, and detachDC gives the
 * context back as it was. Shape and text calls stop at zero alpha, then ask canDrawDirect: on yes
 * they paint at full strength and call finishDirectDraw, otherwise they go to the matching blend
 * method. Callers' coordinates are relative to the origin, while stored clip rectangles are in
 * device coordinates. Text is drawn through one shared layout, with a quicker shaping path for
 * measuring.
 */
#include "veko/gui/win32/draw/CDCDrawBase.h"

#include <cmath>
#include <cstring>

#include <pango/pangocairo.h>

#include "veko/base/Cast.h"
#include "veko/gui/image/COpacityFactorTable.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/CScalingImageScan.h"
#include "veko/gui/image/IRGBAImage.h"
#include "veko/gui/text/CTextTools.h"
#include "veko/gui/win32/draw/DrawGeometry.h"
#include "veko/gui/win32/fonts/CFont.h"
#include "veko/system/IIcon.h"
#include "veko/win32/icons/Handles.h"
#include "veko/win32/icons/IWin32Icon.h"

namespace veko::gui::win32 {

namespace {

constexpr char16_t ellipsis[] = u"\u2026";

// Builds the ellipse as a scaled unit circle. The scale is undone before the caller strokes, so
// the pen keeps an even width, while the path itself survives cairo_restore. Zero radii are
// refused because a scale of 0 would put the context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

} // namespace

// Copies the clip entries one by one, so later pushes and pops on the surface do not reach the
// saved state.
CDCDrawBase::CDCDrawBaseState::CDCDrawBaseState(CColor color, double opacityFactor, double opacity,
                                                const P<IFont>& font, SPoint origin,
                                                const TSimpleArray<CRect>& clipStack)
    : color(color), opacityFactor(opacityFactor), opacity(opacity), font(font), origin(origin) {
  for (int32_t i = 0; i < clipStack.getCount(); ++i) this->clipStack.add(clipStack[i]);
}

CDCDrawBase::CDCDrawBase() = default;

CDCDrawBase::~CDCDrawBase() {
  detachDC();
}

// Each pointer is cleared once it is released, so a second call, such as the destructor's, does
// nothing.
void CDCDrawBase::detachDC() {
  if (layout) g_object_unref(layout);
  layout = nullptr;
  forgetShaping();
  if (glyphs) pango_glyph_string_free(glyphs);
  glyphs = nullptr;
  if (noAttributes) pango_attr_list_unref(noAttributes);
  noAttributes = nullptr;
  if (cr) {
    // The base state and the caller's state saved by attachDC.
    cairo_restore(cr);
    cairo_restore(cr);
    if (ownsContext) cairo_destroy(cr);
  }
  cr = nullptr;
}

void CDCDrawBase::attachDC(cairo_t* context, GtkWidget* widget, bool owns, const PangoFontDescription* currentFont) {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  cairo_clip_extents(context, &x1, &y1, &x2, &y2);
  // Rounds outward so that partly covered pixels stay inside: extents from 0.2 to 9.5 become left
  // 0 and width 10.
  const int32_t left = static_cast<int32_t>(std::floor(x1));
  const int32_t top = static_cast<int32_t>(std::floor(y1));
  const int32_t right = static_cast<int32_t>(std::ceil(x2));
  const int32_t bottom = static_cast<int32_t>(std::ceil(y2));
  clipRect = right > left && bottom > top ? CRect{left, top, right - left, bottom - top} : CRect{};
  // The bottom entry of the stack. popClip and replaceClip leave it in place, so getClip has an
  // entry to read.
  clipStack.add(clipRect);

  window = widget;
  fromWindow = widget != nullptr;
  cr = context;
  ownsContext = owns;

  // The caller's state, then the base state every clip starts from: the
  // context's own clip, no antialiasing of shapes.
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_save(cr);

  color = CColor();
  layout = pango_cairo_create_layout(cr);
  noAttributes = pango_attr_list_new();
  // The caller's description is copied, so the caller may free its own straight after attaching.
  PangoFontDescription* description = currentFont ? pango_font_description_copy(currentFont)
                                                  : pango_font_description_from_string(CFont::defaultDescription);
  font = P<IFont>(new CFont(description, pango_layout_get_context(layout), true), adoptRef);
  applyFontToLayout();

  opacityFactor = 1.0;
  opacity = 1.0;
  effective = 1.0;
  complement = 0.0;
  alpha = 255;
}

void CDCDrawBase::setColor(CColor value) {
  // Keeps the low 24 bits. Transparency comes from the opacity fields, not from the colour value.
  color = CColor(value.getValue() & 0xFFFFFFu);
}

// The effective opacity is the product of this value and the accumulated factor: 0.5 with a factor
// of 0.5 gives 0.25 and an alpha of 63.
void CDCDrawBase::setOpacity(double value) {
  opacity = std::clamp(value, 0.0, 1.0);
  setEffectiveOpacity(opacity * opacityFactor);
}

void CDCDrawBase::multiplyOpacity(double factor) {
  // Factors accumulate over calls, so 0.5 twice gives 0.25. The clamp applies at each step, so a
  // factor above 1 can raise the result no higher than 1.
  opacityFactor = std::clamp(opacityFactor * factor, 0.0, 1.0);
  setEffectiveOpacity(opacity * opacityFactor);
}

void CDCDrawBase::setEffectiveOpacity(double value) {
  effective = value;
  complement = 1.0 - value;
  // Truncates, so 0.999 gives 254. Full opacity is needed to reach 255, the value canDrawDirect
  // tests for.
  alpha = static_cast<int32_t>(value * 255);
}

void CDCDrawBase::setFont(const P<IFont>& value) {
  // The type is checked before anything changes, so a foreign font raises the cast error and the
  // current font stays. applyFontToLayout relies on this when it uses its own cast without a
  // check.
  IWin32Font* native = checkedCastTo<IWin32Font>(value.get());
  if (!native) throwCastError(nullptr, typeid(IWin32Font));
  if (value.get() == font.get()) return;
  font = value;
  applyFontToLayout();
}

void CDCDrawBase::applyFontToLayout() {
  auto* native = castTo<IWin32Font>(font.get());
  pango_layout_set_font_description(layout, native->getHandle());
  const int32_t decorations = fontDecorations(font.get());
  PangoAttrList* attributes = nullptr;
  if (decorations) {
    attributes = pango_attr_list_new();
    if (decorations & FontUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (decorations & FontStrikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  }
  // Passing null is meant too: it removes the underline or strikeout of the previous font.
  pango_layout_set_attributes(layout, attributes);
  if (attributes) pango_attr_list_unref(attributes);

  cairo_font_options_t* options = cairo_font_options_create();
  const int32_t antialiasing = font->getAntialiasing();
  cairo_font_options_set_antialias(options, antialiasing == 0 ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_context_set_font_description(pango_layout_get_context(layout), native->getHandle());
  // A layout does not notice changes to its context by itself and would go on using the old font
  // options.
  pango_layout_context_changed(layout);
  // Text laid out in the old font must not count as a match in layoutFor, and the line height and
  // shaping data belong to the old font as well.
  layoutText = String();
  forgetShaping();
}

// The origin and cairo's matrix move together. The clip stack is unaffected because it holds
// device coordinates.
void CDCDrawBase::translate(const SPoint& delta) {
  origin.x += delta.x;
  origin.y += delta.y;
  cairo_translate(cr, delta.x, delta.y);
}

// A cairo clip can only shrink, so a new one starts from the saved base state, which is saved
// again at once for the next change. The rectangle is applied before the translation because it is
// in device coordinates, and the translation must be redone because the restore dropped it.
void CDCDrawBase::clipContext(const CRect& device) {
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rectangle(cr, device.x, device.y, device.width, device.height);
  cairo_clip(cr);
  cairo_translate(cr, origin.x, origin.y);
}

void CDCDrawBase::pushClip(const CRect& rect) {
  // With origin (10, 0), a rectangle at x 0 with width 50 becomes device x 10 to 60, then is cut
  // to the current clip. A nested clip can therefore never reach outside its parent.
  clipRect = movedRect(rect, origin).intersection(clipRect);
  clipStack.add(clipRect);
  clipContext(clipRect);
}

void CDCDrawBase::popClip() {
  if (clipStack.getCount() < 2) return;
  clipStack.removeAt(clipStack.getCount() - 1);
  applyClip(clipStack[clipStack.getCount() - 1]);
}

// Intersects with the entry below the top, not with the top itself, so the new clip may be wider
// than the one it replaces. With just the bottom entry present it pushes instead, which leaves one
// more level to pop.
void CDCDrawBase::replaceClip(const CRect& rect) {
  const int32_t count = clipStack.getCount();
  if (count < 2) {
    pushClip(rect);
    return;
  }
  const CRect top = movedRect(rect, origin).intersection(clipStack[count - 2]);
  clipStack.setAt(count - 1, top);
  applyClip(top);
}

// Undoes the shift made by pushClip: device x 10 with origin x 10 is reported as 0.
CRect CDCDrawBase::getClip() {
  const CRect& top = clipStack[clipStack.getCount() - 1];
  return {top.x - origin.x, top.y - origin.y, top.width, top.height};
}

void CDCDrawBase::applyClip(const CRect& device) {
  // Skips the cairo work when nothing changes. This holds only while clipRect matches the clip set
  // on the context, so the two must be updated together.
  if (device == clipRect) return;
  clipRect = device;
  clipContext(device);
}

P<IDrawState> CDCDrawBase::saveState() {
  return P<IDrawState>(new CDCDrawBaseState(getColor(), opacityFactor, getOpacity(), getFont(), origin, clipStack),
                       adoptRef);
}

void CDCDrawBase::restoreState(const P<IDrawState>& state) {
  IDCDrawBaseState* saved = checkedCastTo<IDCDrawBaseState>(state.get());
  if (!saved) throwCastError(nullptr, typeid(IDCDrawBaseState));
  setColor(saved->getColor());
  // Set before setOpacity, which multiplies the two values into the effective opacity.
  opacityFactor = saved->getOpacityFactor();
  setOpacity(saved->getOpacity());
  setFont(saved->getFont());
  const SPoint savedOrigin = saved->getOrigin();
  // translate takes a distance, so the difference is passed: from origin 30 back to a saved 10 is
  // -20.
  translate({savedOrigin.x - origin.x, savedOrigin.y - origin.y});
  const TSimpleArray<CRect>& entries = saved->getClipStack();
  clipStack.clear();
  for (int32_t i = 0; i < entries.getCount(); ++i) clipStack.add(entries[i]);
  if (clipStack.getCapacity() > clipStack.getCount()) clipStack.setCapacity(clipStack.getCount());
  // The context is clipped afresh: the top may equal the stored rectangle
  // while the context's clip went with the translation.
  clipRect = clipStack[clipStack.getCount() - 1];
  clipContext(clipRect);
}

PangoLayout* CDCDrawBase::layoutFor(const String& text) {
  // Avoids a new layout when measuring is followed by drawing the same text. The null test keeps
  // "nothing laid out yet" apart from an empty text.
  if (!layoutText.isNull() && layoutText.equals(text)) return layout;
  layoutText = text;
  const String utf8 = text.toUTF8();
  const int32_t bytes = utf8->getByteLength();
  // Pango expects the length in UTF-8 bytes, not in characters.
  pango_layout_set_text(layout, bytes > 0 ? reinterpret_cast<const char*>(utf8->getData()) : "", bytes);
  return layout;
}

// Gathers what shapeExtent needs for the current font: the line height, the primary font and,
// where possible, a ready analysis for Latin text. It runs on the first measurement after a font
// change and leaves the shared layout holding the empty text.
void CDCDrawBase::prepareShaping() {
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layoutFor(String::emptyUTF8()), &width, &height);
  lineHeight = height;
  PangoContext* context = pango_layout_get_context(layout);
  primaryFont = pango_context_load_font(context, castTo<IWin32Font>(font.get())->getHandle());
  // Text of printable ASCII with a letter is one Latin run in the primary
  // font when that font has every such character: its analysis is kept.
  bool asciiCovered = primaryFont != nullptr;
  for (gunichar c = 0x20; c < 0x7F && asciiCovered; ++c) asciiCovered = pango_font_has_char(primaryFont, c);
  if (asciiCovered) {
    GList* items = pango_itemize(context, "a", 0, 1, noAttributes, nullptr);
    if (items && !items->next && static_cast<PangoItem*>(items->data)->analysis.font == primaryFont) {
      latinItem = static_cast<PangoItem*>(items->data);
      // Takes the item out of the list, so that freeing the list leaves latinItem alive;
      // pango_item_free ignores the null left behind.
      items->data = nullptr;
    }
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  }
  if (!glyphs) glyphs = pango_glyph_string_new();
}

void CDCDrawBase::forgetShaping() {
  // The negative height is the mark by which shapeExtent knows that prepareShaping has to run
  // again.
  lineHeight = -1;
  if (primaryFont) g_object_unref(primaryFont);
  primaryFont = nullptr;
  if (latinItem) pango_item_free(latinItem);
  latinItem = nullptr;
}

// Measures by shaping alone, without filling the layout. False means that the result might differ
// from the layout's, so the caller has to use layoutExtent; size is then left unset.
bool CDCDrawBase::shapeExtent(const String& text, SSize& size) {
  const String utf8 = text.toUTF8();
  const int32_t bytes = utf8->getByteLength();
  const auto* data = reinterpret_cast<const char*>(utf8->getData());
  bool ascii = true;
  bool letter = false;
  for (int32_t i = 0; i < bytes; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    // Pango's layout expands tabs and breaks lines: those texts take it.
    if (c == '\t' || c == '\n' || c == '\r') return false;
    if (c < 0x20 || c >= 0x7F) ascii = false;
    // Setting bit 0x20 folds capitals onto small letters: 'A' becomes 'a' and gives 0. Characters
    // below 'a' wrap to large unsigned values, so one comparison checks both ends of the range.
    letter = letter || static_cast<unsigned>((c | 0x20) - 'a') < 26u;
  }
  if (lineHeight < 0) prepareShaping();
  int64_t width = 0;
  if (bytes > 0 && ascii && letter && latinItem) {
    pango_shape_with_flags(data, bytes, data, bytes, &latinItem->analysis, glyphs, PANGO_SHAPE_ROUND_POSITIONS);
    width = pango_glyph_string_get_width(glyphs);
  } else if (bytes > 0) {
    // Other text is split into runs, each with its own font, and their widths are added up. The
    // loop stops at the first run that breaks the conditions, and the list is freed before that
    // result is returned.
    GList* items = pango_itemize(pango_layout_get_context(layout), data, 0, bytes, noAttributes, nullptr);
    bool plain = true;
    for (GList* l = items; l && plain; l = l->next) {
      auto* item = static_cast<PangoItem*>(l->data);
      // Only the font of the empty line keeps its line height.
      plain = item->analysis.font == primaryFont;
      pango_shape_with_flags(data + item->offset, item->length, data, bytes, &item->analysis, glyphs,
                             PANGO_SHAPE_ROUND_POSITIONS);
      // A character no font has is drawn as a hex box, whose line is taller.
      for (int g = 0; g < glyphs->num_glyphs && plain; ++g)
        plain = (glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
      width += pango_glyph_string_get_width(glyphs);
    }
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    if (!plain) return false;
  }
  // Pango counts 1024 units to a pixel and the width is rounded up: 10300 units, just over 10
  // pixels, become 11.
  size = {static_cast<int32_t>(PANGO_PIXELS_CEIL(width)), lineHeight};
  return true;
}

SSize CDCDrawBase::layoutExtent(const String& text) {
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layoutFor(text), &width, &height);
  return {width, height};
}

SSize CDCDrawBase::getTextSize(const String& text) {
  SSize size;
  // When the layout already holds this text, asking it is cheaper than shaping again. Otherwise
  // shaping is tried first and the layout stays as it was.
  if ((layoutText.isNull() || !layoutText.equals(text)) && shapeExtent(text, size)) return size;
  return layoutExtent(text);
}

int32_t CDCDrawBase::getTextWidth(const String& text) {
  return getTextSize(text).width;
}

void CDCDrawBase::setSource(double sourceAlpha) {
  const double r = color.getRed() / 255.0;
  const double g = color.getGreen() / 255.0;
  const double b = color.getBlue() / 255.0;
  if (sourceAlpha >= 1.0) {
    cairo_set_source_rgb(cr, r, g, b);
  } else {
    cairo_set_source_rgba(cr, r, g, b, sourceAlpha);
  }
}

void CDCDrawBase::paintPixel(const SPoint& p, double sourceAlpha) {
  setSource(sourceAlpha);
  cairo_rectangle(cr, p.x, p.y, 1, 1);
  cairo_fill(cr);
}

void CDCDrawBase::paintLine(const SPoint& from, const SPoint& to, double sourceAlpha) {
  setSource(sourceAlpha);
  if (from.x == to.x || from.y == to.y) {
    // Both end pixels belong to the line, hence the + 1: from x 2 to x 5 is 4 pixels. Taking the
    // minimum makes the direction irrelevant.
    cairo_rectangle(cr, std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x) + 1,
                    std::abs(to.y - from.y) + 1);
    cairo_fill(cr);
    return;
  }
  // An unantialiased one-pixel stroke between the pixel centres, then the
  // end pixel, which a stroke may leave out.
  cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
  cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
  cairo_stroke(cr);
  cairo_rectangle(cr, to.x, to.y, 1, 1);
  cairo_fill(cr);
}

void CDCDrawBase::paintRect(const CRect& r, double sourceAlpha) {
  if (r.width <= 0 || r.height <= 0) return;
  setSource(sourceAlpha);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  // Under the even-odd rule the inner rectangle is a hole, leaving a frame one pixel wide: 5 by 4
  // gets a hole of 3 by 2. At a width or height of 2 or less there is no inside, so the whole area
  // is filled. The winding rule is put back for the other fills.
  if (r.width > 2 && r.height > 2) cairo_rectangle(cr, r.x + 1, r.y + 1, r.width - 2, r.height - 2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void CDCDrawBase::paintFillRect(const CRect& r, double sourceAlpha) {
  if (r.width <= 0 || r.height <= 0) return;
  setSource(sourceAlpha);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

void CDCDrawBase::paintEllipse(const CRect& r, int32_t penWidth, double sourceAlpha) {
  if (r.width <= 0 || r.height <= 0 || penWidth <= 0) return;
  setSource(sourceAlpha);
  // The pen runs inside the rectangle, as the bounds promise.
  const double half = penWidth / 2.0;
  // The stroke is centred on the path, so the radii shrink by half the pen: width 10 with pen 2
  // gives radius 4 and an outer edge at 5. A pen as thick as the rectangle leaves no radius, and
  // nothing is drawn.
  ellipsePath(cr, r.x + r.width / 2.0, r.y + r.height / 2.0, r.width / 2.0 - half, r.height / 2.0 - half);
  cairo_set_line_width(cr, penWidth);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.0);
}

void CDCDrawBase::paintFillEllipse(const CRect& r, double sourceAlpha) {
  if (r.width <= 0 || r.height <= 0) return;
  setSource(sourceAlpha);
  ellipsePath(cr, r.x + r.width / 2.0, r.y + r.height / 2.0, r.width / 2.0, r.height / 2.0);
  cairo_fill(cr);
}

void CDCDrawBase::paintText(const SPoint& p, const String& text, double sourceAlpha) {
  paintLayout(p, layoutFor(text), sourceAlpha);
}

void CDCDrawBase::paintLayout(const SPoint& p, PangoLayout* lines, double sourceAlpha) {
  setSource(sourceAlpha);
  cairo_move_to(cr, p.x, p.y);
  pango_cairo_show_layout(cr, lines);
  // Drops the current point set by cairo_move_to, so it cannot become part of a later path.
  cairo_new_path(cr);
}

// Decides between the paint and blend routes. Here opacity alone counts; the bounds are passed for
// overrides that need them.
bool CDCDrawBase::canDrawDirect(const CRect&) {
  return alpha == 255;
}

void CDCDrawBase::finishDirectDraw(const CRect&) {}

void CDCDrawBase::drawPixel(const SPoint& p) {
  if (alpha == 0) return;
  const CRect bounds{p.x, p.y, 1, 1};
  if (!canDrawDirect(bounds)) return blendPixel(p);
  paintPixel(p, 1.0);
  finishDirectDraw(bounds);
}

void CDCDrawBase::drawLine(const SPoint& from, const SPoint& to) {
  if (alpha == 0) return;
  // The same extent that paintLine covers, with positive sizes whichever way the line runs.
  const CRect bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x) + 1,
                     std::abs(to.y - from.y) + 1};
  if (!canDrawDirect(bounds)) return blendLine(from, to);
  paintLine(from, to, 1.0);
  finishDirectDraw(bounds);
}

void CDCDrawBase::drawRect(const CRect& rect) {
  if (alpha == 0) return;
  if (!canDrawDirect(rect)) return blendRect(rect);
  paintRect(rect, 1.0);
  finishDirectDraw(rect);
}

void CDCDrawBase::fillRect(const CRect& rect) {
  if (alpha == 0) return;
  if (!canDrawDirect(rect)) return blendFillRect(rect);
  paintFillRect(rect, 1.0);
  finishDirectDraw(rect);
}

void CDCDrawBase::drawEllipse(const CRect& rect, int32_t penWidth) {
  if (alpha == 0) return;
  if (!canDrawDirect(rect)) return blendEllipse(rect, penWidth);
  paintEllipse(rect, penWidth, 1.0);
  finishDirectDraw(rect);
}

void CDCDrawBase::fillEllipse(const CRect& rect) {
  if (alpha == 0) return;
  if (!canDrawDirect(rect)) return blendFillEllipse(rect);
  paintFillEllipse(rect, 1.0);
  finishDirectDraw(rect);
}

void CDCDrawBase::drawText(const SPoint& p, const String& text) {
  if (alpha == 0) return;
  // Laid out once, for the bounds and the drawing.
  const SSize size = layoutExtent(text);
  const CRect bounds{p.x, p.y, size.width, size.height};
  if (!canDrawDirect(bounds)) return blendText(p, text);
  paintText(p, text, 1.0);
  // Raised just around this finishDirectDraw call, so an override can tell that the bounds hold
  // text and not a solid shape.
  partialCoverage = true;
  finishDirectDraw(bounds);
  partialCoverage = false;
}

void CDCDrawBase::drawTextInRect(const CRect& rect, const String& text, double alignX, double alignY, bool clip) {
  const SSize size = getTextSize(text);
  // Alignment shares out the free space: a text of 40 in a width of 100 at 0.5 starts 30 in. Text
  // wider than the rectangle gives a negative offset, so it starts left of it unless alignX is 0.
  const int32_t x = rect.x + static_cast<int32_t>((rect.width - size.width) * alignX);
  const int32_t y = rect.y + static_cast<int32_t>((rect.height - size.height) * alignY);
  if (clip) pushClip(rect);
  // The clip has to be popped even when drawing throws, or the stack would stay one level too deep
  // for the caller.
  try {
    drawText({x, y}, text);
  } catch (...) {
    if (clip) popClip();
    throw;
  }
  if (clip) popClip();
}

// Shortens the text one unit at a time until it and the ellipsis together are narrower than
// maxWidth. If even one unit does not fit beside the ellipsis, that unit is returned alone and may
// exceed maxWidth. Each step measures anew, so long texts cost many measurements.
String CDCDrawBase::fitText(const String& text, int32_t maxWidth) {
  if (getTextWidth(text) <= maxWidth) return text;
  const int32_t ellipsisWidth = getTextWidth(String::fromLiteral(ellipsis));
  const int32_t length = text.getLength();
  String candidate = String::emptyUTF8();
  for (int32_t i = 0; i < length; ++i) {
    candidate = text.substring(0, length - i);
    if (getTextWidth(candidate) + ellipsisWidth < maxWidth) return candidate + ellipsis;
  }
  return candidate;
}

SSize CDCDrawBase::measureTextBlock(const String& text, int32_t maxWidth, int32_t* lineCount, ITextRuns* runs,
                                    double lineSpacing) {
  CTextTools tools(this);
  int32_t widest = 0;
  int32_t height = 0;
  const int32_t lines = tools.measureBlock(text, runs, maxWidth, &widest, lineSpacing, &height);
  if (lineCount) *lineCount = lines;
  return {widest, height};
}

void CDCDrawBase::drawTextBlockDirect(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                                      ITextRuns* runs, double lineSpacing) {
  CTextTools tools(this);
  tools.drawBlock(this, rect, text, runs, lineSpacing, alignX, alignY, clip);
}

void CDCDrawBase::drawTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                                ITextRuns* runs, double lineSpacing) {
  if (alpha == 0) return;
  if (!canDrawDirect(rect)) return blendTextBlock(rect, text, alignX, alignY, clip, runs, lineSpacing);
  drawTextBlockDirect(rect, text, alignX, alignY, clip, runs, lineSpacing);
  finishDirectDraw(rect);
}

} // namespace veko::gui::win32

namespace veko::gui::win32 {

CRect CDCDrawBase::sourceRect(IImage* image, const CRect* source) {
  if (source) return *source;
  int32_t w = 0;
  int32_t h = 0;
  image->getSize(w, h);
  return {0, 0, w, h};
}

// Trims the image to the clip and moves the source part by the same amount, keeping pixels one to
// one. A 20 wide image at device x -5 under a clip starting at 0 gives device x 0, width 15, and a
// part starting 5 further right. False means that nothing is visible.
bool CDCDrawBase::clipImage(const SPoint& p, IImage* image, const CRect* source, CRect& device, CRect& part) const {
  part = sourceRect(image, source);
  const CRect wanted{p.x + origin.x, p.y + origin.y, part.width, part.height};
  device = wanted.intersection(clipRect);
  if (device.width <= 0 || device.height <= 0) return false;
  part.x += device.x - wanted.x;
  part.y += device.y - wanted.y;
  part.width = device.width;
  part.height = device.height;
  return true;
}

P<IImageScan> CDCDrawBase::scanImage(IImage* image, const CRect& part, bool withAlpha) {
  static const P<CRGBAPixelFormat> dib = CRGBAPixelFormat::create(CRGBAPixelFormat::dib());
  static const P<CRGBAPixelFormat> dibNoAlpha = CRGBAPixelFormat::create(CRGBAPixelFormat::dibNoAlpha());
  const SImageRect rect{part.x, part.y, part.width, part.height};
  return image->createScan(withAlpha ? dib.get() : dibNoAlpha.get(), SImageScanArea{&rect, false});
}

// Copies the scan into a temporary cairo surface of the device rectangle's size and paints that at
// its device position. The scan must deliver lines at least device.width pixels wide, four bytes
// each. If it ends early, the remaining rows keep the zeros the surface was created with.
void CDCDrawBase::paintScan(IImageScan& scan, const CRect& device, bool opaque) {
  cairo_surface_t* pixels =
      cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, device.width, device.height);
  // Cairo requires a flush before its pixels are written directly and cairo_surface_mark_dirty
  // afterwards.
  cairo_surface_flush(pixels);
  uint8_t* row = cairo_image_surface_get_data(pixels);
  const int32_t stride = cairo_image_surface_get_stride(pixels);
  const uint32_t* table = COpacityFactorTable::get().data();
  // Rows advance by the surface's stride, which may be larger than four bytes times the width.
  for (int32_t y = 0; y < device.height && scan.nextLine(); ++y, row += stride) {
    const uint8_t* line = scan.getLine(0);
    if (opaque) {
      std::memcpy(row, line, static_cast<size_t>(device.width) * 4);
      continue;
    }
    // Cairo takes premultiplied pixels: the colours are scaled by the
    // (opacity-scaled) alpha at this boundary.
    for (int32_t x = 0; x < device.width; ++x) {
      const uint8_t* s = line + x * 4;
      uint8_t* d = row + x * 4;
      uint32_t a = s[3];
      // The pixel's own alpha is scaled by the opacity first: 200 at 0.5 becomes 100. That reduced
      // value then selects the colour factor, so colours and alpha stay consistent.
      if (alpha < 255) a = static_cast<uint32_t>(a * effective);
      // The table holds fixed-point factors with 16 fraction bits, which the shift removes: a
      // factor of 0x8000 turns 200 into 100.
      d[0] = static_cast<uint8_t>((s[0] * table[a]) >> 16);
      d[1] = static_cast<uint8_t>((s[1] * table[a]) >> 16);
      d[2] = static_cast<uint8_t>((s[2] * table[a]) >> 16);
      d[3] = static_cast<uint8_t>(a);
    }
  }
  cairo_surface_mark_dirty(pixels);
  cairo_save(cr);
  // The device rectangle already contains the origin, so the context's translation is cancelled to
  // avoid applying it twice.
  cairo_translate(cr, -origin.x, -origin.y);
  cairo_set_source_surface(cr, pixels, device.x, device.y);
  cairo_rectangle(cr, device.x, device.y, device.width, device.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(pixels);
}

void CDCDrawBase::drawImage(const SPoint& p, IImage* image, const CRect* source, int32_t) {
  if (alpha == 0) return;
  CRect device;
  CRect part;
  if (!clipImage(p, image, source, device, part)) return;
  // Plain row copying is possible only when neither the image nor the opacity lets the background
  // through. The same flag picks the scan's pixel format, and the two must agree.
  const bool opaque = image->isOpaque() && alpha == 255;
  P<IImageScan> scan = scanImage(image, part, !opaque);
  paintScan(*scan, device, opaque);
}

void CDCDrawBase::drawImageScaled(const CRect& rect, IImage* image, const CRect* source, int32_t flag) {
  const CRect part = sourceRect(image, source);
  // Equal sizes need no scaling, and drawImage also reads just the visible part.
  if (part.width == rect.width && part.height == rect.height) return drawImage({rect.x, rect.y}, image, &part, flag);
  if (alpha == 0) return;
  const CRect device = movedRect(rect, origin);
  if (!device.intersects(clipRect) || rect.width <= 0 || rect.height <= 0) return;
  const bool opaque = image->isOpaque() && alpha == 255;
  P<IImageScan> scan = scanImage(image, part, !opaque);
  P<IImageScan> scaled(new CScalingImageScan(scan.get(), rect.width, rect.height), adoptRef);
  // Unlike drawImage, this scales and passes the full rectangle, leaving cairo's clip to cut off
  // what lies outside.
  paintScan(*scaled, device, opaque);
}

namespace {

// Gives null for an icon that is not an IWin32Icon, and the callers then draw nothing.
P<IRGBAImage> iconImage(IIcon* icon) {
  auto* native = checkedCastTo<veko::win32::IWin32Icon>(icon);
  return native ? veko::win32::findIconImage(native->getHandle()) : nullptr;
}

} // namespace

void CDCDrawBase::drawIcon(const SPoint& p, IIcon* icon) {
  if (alpha == 0 || !icon) return;
  P<IRGBAImage> pixels = iconImage(icon);
  if (!pixels) return;
  int32_t w = 0;
  int32_t h = 0;
  icon->getSize(w, h);
  const CRect bounds{p.x, p.y, w, h};
  if (!canDrawDirect(bounds)) return drawIconPlain(p, icon);
  drawImage(p, pixels.get(), nullptr, 0);
  finishDirectDraw(bounds);
}

// Taken when canDrawDirect declines. It looks the pixels up again because it receives just the
// icon, and leaves out finishDirectDraw, which belongs to the direct route.
void CDCDrawBase::drawIconPlain(const SPoint& p, IIcon* icon) {
  P<IRGBAImage> pixels = iconImage(icon);
  if (!pixels) return;
  withFullOpacity([&] { drawImage(p, pixels.get(), nullptr, 0); });
}

} // namespace veko::gui::win32

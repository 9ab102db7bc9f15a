/*
 * Blends primitives, text and images into a memory image whose bytes cairo draws into as well. The
 * base class turns to the blend methods when canDrawDirect refuses, that is, when the image is not
 * marked opaque or the alpha is below 255. Pixels and filled rectangles are mixed byte by byte in
 * blendSpan; ellipses and text are first drawn on a second surface of the same size, turned into
 * an image with alpha and passed to drawImage, which ends in composeScan. Loops over the bytes run
 * between beginPixelAccess and endPixelAccess, so that cairo and this code see each other's
 * changes.
 */
#include "veko/gui/win32/draw/CDIBDraw.h"

#include <algorithm>
#include <cstdlib>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/gui/image/COpacityFactorTable.h"
#include "veko/gui/image/CScalingImageScan.h"
#include "veko/gui/image/ScanCompositing.h"
#include "veko/gui/win32/draw/DrawGeometry.h"
#include "veko/text/Localize.h"

namespace veko::gui::win32 {

namespace {

bool isEmpty(const CRect& r) {
  return r.width <= 0 || r.height <= 0;
}

// The points of the line a..b: n = the longer side's steps, each point
// rounded from its exact position, both ends included.
template <class Visit>
void walkLine(const SPoint& from, const SPoint& to, Visit&& visit) {
  const int32_t dx = to.x - from.x;
  const int32_t dy = to.y - from.y;
  const int32_t n = std::max(std::abs(dx), std::abs(dy));
  // When both ends are the same point n is 0: the division is avoided and the loop still visits
  // that point once. From (0,0) to (4,2), n is 4 and stepY 0.5, which visits (0,0), (1,1), (2,1),
  // (3,2) and (4,2).
  const double stepX = n ? static_cast<double>(dx) / n : 0.0;
  const double stepY = n ? static_cast<double>(dy) / n : 0.0;
  double x = from.x;
  double y = from.y;
  for (int32_t i = 0; i <= n; ++i) {
    visit(SPoint{static_cast<int32_t>(x + 0.5), static_cast<int32_t>(y + 0.5)});
    x += stepX;
    y += stepY;
  }
}

// Does not return, so a caller must release the cairo objects it holds before the call: the
// destructor does not run for an object whose constructor throws.
[[noreturn]] void throwSurfaceError(const char* type) {
  throw CError(localize("veko.gui.win32.ErrorCreateGDIObject", "Error creating a GDI object of type '%TYPE%'.")
                   .replace(String::fromLiteral("%TYPE%"), String::fromLiteral(type)));
}

} // namespace

CDIBDraw::CDIBDraw(int32_t w, int32_t h) {
  image = CRGBAImage::create(w, h, CRGBAPixelFormat::dib());
  // Cairo and the image walk the same rows, so both must count the same number of bytes per row.
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) != image->getStride()) throwSurfaceError("DIBSection");
  surface = cairo_image_surface_create_for_data(image->getFirstRow(), CAIRO_FORMAT_ARGB32, w, h, image->getStride());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface rather than null, and that object has to be
    // released too.
    cairo_surface_destroy(surface);
    throwSurfaceError("DIBSection");
  }
  // The bitmap keeps the image, whose block the surface draws into.
  bitmap = P<CWin32Bitmap>(new CWin32Bitmap(cairo_surface_reference(surface), image.get()), adoptRef);
  image->fill(0, 1.0);
  width = w;
  height = h;
  cairo_t* context = cairo_create(surface);
  if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    throwSurfaceError("Memory Device Context");
  }
  // The context is passed as owned, so detachDC destroys it.
  attachDC(context, nullptr, true);
}

CDIBDraw::~CDIBDraw() {
  scratch = nullptr;
  // The context goes before the surface and the image, since giving it back still touches the
  // surface it draws into.
  detachDC();
  if (surface) cairo_surface_destroy(surface);
}

P<CDIBDraw> CDIBDraw::create(int32_t w, int32_t h) {
  return P<CDIBDraw>(new CDIBDraw(w, h), adoptRef);
}

bool CDIBDraw::canDrawDirect(const CRect&) {
  return image->isOpaque() && getAlpha() == 255;
}

// Completes any drawing cairo has pending, so the bytes are current before they are read or
// changed. Each call is paired with endPixelAccess.
void CDIBDraw::beginPixelAccess() {
  cairo_surface_flush(surface);
}

// Tells cairo which bytes were changed behind its back. The rectangle is in device coordinates and
// must cover every pixel written, or cairo may go on using stale content.
void CDIBDraw::endPixelAccess(const CRect& device) {
  if (!isEmpty(device)) cairo_surface_mark_dirty_rectangle(surface, device.x, device.y, device.width, device.height);
}

void CDIBDraw::finishDirectDraw(const CRect& bounds) {
  // Antialiased text over alpha bytes below 255 (an image marked opaque is
  // only taken to be) leaves partial alpha: it is made whole again. Every
  // other direct drawing leaves the pixels it covers opaque already.
  if (!isPartialCoverage()) return;
  // The bounds come in logical coordinates and may reach past the image; they are moved and cut
  // before a row address is computed from them.
  const CRect area = movedRect(bounds, getOrigin()).intersection({0, 0, width, height});
  if (isEmpty(area)) return;
  beginPixelAccess();
  uint8_t* row = image->getFirstRow() + static_cast<ptrdiff_t>(area.y) * image->getStride() + area.x * 4;
  for (int32_t y = 0; y < area.height; ++y, row += image->getStride()) {
    auto* pixel = reinterpret_cast<uint32_t*>(row);
    for (int32_t x = 0; x < area.width; ++x) pixel[x] |= 0xFF000000u;
  }
  endPixelAccess(area);
}

// Takes device coordinates and may return an empty rectangle, which callers test for before
// computing an address from it.
CRect CDIBDraw::blendArea(const CRect& device) const {
  return device.intersection(getClipRect()).intersection({0, 0, width, height});
}

// Mixes the colour into count adjacent pixels and leaves their alpha bytes alone. The colour value
// holds red in its lowest byte while the pixel starts with blue, hence the crossed shifts. With e
// and keep both 0.5, a blue of 200 over 100 gives 150; the sum stays within a byte as long as e
// and keep add up to no more than 1.
void CDIBDraw::blendSpan(uint8_t* pixel, int32_t count) {
  const uint32_t c = getColor().getValue();
  const double e = getEffectiveOpacity();
  const double keep = getComplement();
  const double blue = ((c >> 16) & 0xFF) * e;
  const double green = ((c >> 8) & 0xFF) * e;
  const double red = (c & 0xFF) * e;
  for (int32_t i = 0; i < count; ++i, pixel += 4) {
    pixel[0] = static_cast<uint8_t>(blue + pixel[0] * keep);
    pixel[1] = static_cast<uint8_t>(green + pixel[1] * keep);
    pixel[2] = static_cast<uint8_t>(red + pixel[2] * keep);
  }
}

void CDIBDraw::blendPixel(const SPoint& p) {
  const SPoint origin = getOrigin();
  const CRect area = blendArea({p.x + origin.x, p.y + origin.y, 1, 1});
  if (isEmpty(area)) return;
  beginPixelAccess();
  blendSpan(image->getFirstRow() + static_cast<ptrdiff_t>(area.y) * image->getStride() + area.x * 4, 1);
  endPixelAccess(area);
}

void CDIBDraw::blendLine(const SPoint& from, const SPoint& to) {
  // Each point goes through drawPixel, so it is clipped by itself and a line partly outside the
  // clip needs no cutting beforehand.
  walkLine(from, to, [this](const SPoint& p) { drawPixel(p); });
}

void CDIBDraw::blendRect(const CRect& r) {
  const int32_t right = r.x + r.width - 1;
  const int32_t bottom = r.y + r.height - 1;
  blendLine({r.x, r.y}, {right, r.y});
  blendLine({r.x, bottom}, {right, bottom});
  // The sides leave out the corner pixels, which the two rows have already blended; a second blend
  // would make them stronger. At height 3 each side is a single pixel, at height 2 there is none.
  if (r.height >= 3) {
    blendLine({r.x, r.y + 1}, {r.x, bottom - 1});
    blendLine({right, r.y + 1}, {right, bottom - 1});
  }
}

void CDIBDraw::blendFillRect(const CRect& r) {
  const CRect area = blendArea(movedRect(r, getOrigin()));
  if (isEmpty(area)) return;
  beginPixelAccess();
  uint8_t* row = image->getFirstRow() + static_cast<ptrdiff_t>(area.y) * image->getStride() + area.x * 4;
  for (int32_t y = 0; y < area.height; ++y, row += image->getStride()) blendSpan(row, area.width);
  endPixelAccess(area);
}

// Finds out what draw covers by painting over a contrasting background and comparing afterwards.
// The bounds are logical and must enclose all that draw paints: anything outside them is neither
// cleared first nor read back.
template <class Draw>
void CDIBDraw::blendThroughScratch(const CRect& bounds, Coverage coverage, Draw&& draw) {
  const SPoint origin = getOrigin();
  const CRect area = bounds.intersection({-origin.x, -origin.y, width, height});
  if (isEmpty(area)) return;
  // The scratch surface is kept for later calls. Having this surface's size and, below, its
  // origin, it uses the same coordinates, so draw can paint as if it were here.
  if (!scratch) scratch = create(width, height);
  const uint32_t c = getColor().getValue();
  // A background far from the colour in every channel, so coverage shows.
  uint32_t background = 0;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    // Every channel ends up at least 128 away from the colour. For red 192, green 64 and blue 0
    // the background is red 0, green 255 and blue 255.
    if (((c >> shift) & 0xFF) < 128) background |= 0xFFu << shift;
  }
  // The last blend left the scratch image marked as not opaque; it is drawn
  // over directly again.
  scratch->image->setOpaque(true);
  // Full opacity on an opaque image makes the scratch surface draw directly instead of asking for
  // a scratch surface of its own.
  scratch->setOpacity(1.0);
  scratch->setColor(background);
  scratch->translate(origin);
  // The background is laid before the clip is pushed: otherwise remains of an earlier blend
  // outside the clip would be taken for coverage.
  scratch->fillRect(area);
  const CRect clip = getClipRect();
  scratch->pushClip({clip.x - origin.x, clip.y - origin.y, clip.width, clip.height});
  scratch->setColor(c);
  try {
    draw(*scratch);
  } catch (...) {
    // The scratch surface is used again, so its origin and clip are put back even when drawing
    // fails.
    scratch->translate({-origin.x, -origin.y});
    scratch->popClip();
    throw;
  }

  const CRect device = movedRect(area, origin);
  const int32_t backgroundBlue = (background >> 16) & 0xFF;
  const int32_t colorBlue = (c >> 16) & 0xFF;
  // The divisor cannot be 0, as the two differ by at least 128, and its sign cancels that of d.
  // With colour blue 64 over background 255 the scale is about -1.335, so an edge pixel of blue
  // 160 has d = -95 and gets alpha 126.
  const double textScale = 255.0 / (colorBlue - backgroundBlue);
  scratch->beginPixelAccess();
  IRGBAImage& pixels = *scratch->image;
  uint8_t* row = pixels.getFirstRow() + static_cast<ptrdiff_t>(device.y) * pixels.getStride() + device.x * 4;
  // The covered part: only it is composed, pixels of no coverage would not
  // change what shows.
  int32_t left = device.width;
  int32_t right = -1;
  int32_t top = device.height;
  int32_t bottom = -1;
  for (int32_t y = 0; y < device.height; ++y, row += pixels.getStride()) {
    uint8_t* pixel = row;
    for (int32_t x = 0; x < device.width; ++x, pixel += 4) {
      const int32_t d = pixel[0] - backgroundBlue;
      if (coverage == Coverage::Shape) {
        // Shapes are drawn without antialiasing, so a pixel that differs already holds the pure
        // colour and needs only its alpha.
        pixel[3] = d != 0 ? 255 : 0;
      } else if (d == 0) {
        pixel[3] = 0;
      } else {
        // An edge pixel holds a mixture with the background. The pure colour replaces it and the
        // alpha alone carries the coverage, or the background would tint the edges.
        pixel[0] = static_cast<uint8_t>(colorBlue);
        pixel[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
        pixel[2] = static_cast<uint8_t>(c & 0xFF);
        pixel[3] = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(d * textScale), 0, 255));
      }
      if (pixel[3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  scratch->endPixelAccess(device);
  // Makes drawImage below honour the alpha bytes just written.
  scratch->image->setOpaque(false);
  // right is still -1 when nothing was covered. Otherwise the ink box is in device coordinates,
  // which fit the scratch image as the source, while the target point is made logical; drawImage
  // then applies this surface's clip and opacity.
  if (right >= 0) {
    const CRect ink{device.x + left, device.y + top, right - left + 1, bottom - top + 1};
    drawImage({ink.x - origin.x, ink.y - origin.y}, scratch->image.get(), &ink, 0);
  }
  // Translations add up, so without this an origin of (10,5) would become (20,10) at the next
  // blend.
  scratch->translate({-origin.x, -origin.y});
  scratch->popClip();
}

void CDIBDraw::blendEllipse(const CRect& rect, int32_t penWidth) {
  blendThroughScratch(rect, Coverage::Shape, [&](CDIBDraw& s) { s.drawEllipse(rect, penWidth); });
}

void CDIBDraw::blendFillEllipse(const CRect& rect) {
  blendThroughScratch(rect, Coverage::Shape, [&](CDIBDraw& s) { s.fillEllipse(rect); });
}

void CDIBDraw::blendText(const SPoint& p, const String& text) {
  const SSize size = layoutExtent(text);
  // Only the glyphs' ink can be covered: the rest of the line's bounds is
  // left out of the work.
  PangoRectangle ink;
  // The ink rectangle is relative to the layout's corner, hence the added p. It is then cut to the
  // text's extent.
  pango_layout_get_pixel_extents(layoutFor(text), &ink, nullptr);
  const CRect bounds = CRect{p.x + ink.x, p.y + ink.y, ink.width, ink.height}.intersection(
      {p.x, p.y, size.width, size.height});
  // The scratch surface draws this surface's layout, in this font, as it is.
  blendThroughScratch(bounds, Coverage::Text, [&](CDIBDraw& s) { s.paintLayout(p, layoutFor(text), 1.0); });
}

void CDIBDraw::blendTextBlock(const CRect& rect, const String& text, double alignX, double alignY, bool clip,
                              ITextRuns* runs, double lineSpacing) {
  blendThroughScratch(rect, Coverage::Text, [&](CDIBDraw& s) {
    // Here the scratch surface lays out the text itself, so it needs this surface's font, unlike
    // in blendText, which hands over a finished layout.
    s.setFont(getFont());
    s.drawTextBlock(rect, text, alignX, alignY, clip, runs, lineSpacing);
  });
}

} // namespace veko::gui::win32

namespace veko::gui::win32 {

// The device rectangle must already be cut to the clip and the image, as the first row's address
// is taken from it unchecked. sourceX is the number of columns to pass over in each row of the
// scan.
void CDIBDraw::composeScan(IImageScan& scan, int32_t sourceX, const CRect& device, bool sourceOpaque) {
  beginPixelAccess();
  uint8_t* first = image->getFirstRow() + static_cast<ptrdiff_t>(device.y) * image->getStride() + device.x * 4;
  composeScanRows(first, image->getStride(), scan, sourceX, device.width, device.height, getEffectiveOpacity(),
                  image->isOpaque(), sourceOpaque);
  endPixelAccess(device);
}

void CDIBDraw::drawImage(const SPoint& p, IImage* source, const CRect* sourceRect, int32_t) {
  if (getAlpha() == 0) return;
  CRect device;
  CRect part;
  if (!clipImage(p, source, sourceRect, device, part)) return;
  P<IImageScan> scan = scanImage(source, part, true);
  // The scan holds just the visible part, so reading starts at its column 0.
  composeScan(*scan, 0, device, source->isOpaque());
}

void CDIBDraw::drawImageScaled(const CRect& rect, IImage* source, const CRect* sourceRect, int32_t flag) {
  const CRect part = CDCDrawBase::sourceRect(source, sourceRect);
  // Equal sizes need no scaling and take the plain path.
  if (part.width == rect.width && part.height == rect.height) return drawImage({rect.x, rect.y}, source, &part, flag);
  if (getAlpha() == 0 || rect.width <= 0 || rect.height <= 0) return;
  const SPoint origin = getOrigin();
  const CRect wanted = movedRect(rect, origin);
  const CRect device = wanted.intersection(getClipRect());
  if (isEmpty(device)) return;
  P<IImageScan> scan = scanImage(source, part, true);
  // The scan is scaled to the full target size, not the visible part, so the clip does not alter
  // the scale. For a target 40 wide at device x -10 and a clip starting at 0, the first 10 columns
  // are passed over and up to 30 drawn.
  P<IImageScan> scaled(new CScalingImageScan(scan.get(), rect.width, rect.height), adoptRef);
  // The rows cut off at the top are skipped, the columns at the left are
  // read from further right.
  scaled->skipLines(device.y - wanted.y);
  composeScan(*scaled, device.x - wanted.x, device, source->isOpaque());
}

P<CWin32Bitmap> CDIBDraw::imageToBitmap(IImage* source) {
  int32_t w = 0;
  int32_t h = 0;
  source->getSize(w, h);
  P<CDIBDraw> temporary = create(w, h);
  P<IRGBAImage> pixels = temporary->getRGBAImage();
  // A new surface starts opaque black; it is made transparent and marked so, letting the source's
  // alpha survive the composition.
  pixels->fill(0, 0.0);
  pixels->setOpaque(false);
  temporary->drawImage({0, 0}, source, nullptr, 0);
  // The bitmap is a cairo surface of its own from here on: its colours are
  // premultiplied at this boundary.
  const uint32_t* table = COpacityFactorTable::get().data();
  temporary->beginPixelAccess();
  uint8_t* row = pixels->getFirstRow();
  for (int32_t y = 0; y < h; ++y, row += pixels->getStride()) {
    for (uint8_t* p = row; p < row + static_cast<ptrdiff_t>(w) * 4; p += 4) {
      const uint32_t weight = table[p[3]];
      // The shift reads the weight as a fraction of 65536: a weight of 32768 turns 200 into 100.
      // The alpha byte stays as it is.
      for (int32_t c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * weight) >> 16);
    }
  }
  temporary->endPixelAccess({0, 0, w, h});
  // The bitmap has its own reference to the surface and keeps the image, so it outlives the
  // temporary drawing surface.
  P<IBase> handle = temporary->getBitmap();
  return checkedCastTo<CWin32Bitmap>(handle.get());
}

} // namespace veko::gui::win32

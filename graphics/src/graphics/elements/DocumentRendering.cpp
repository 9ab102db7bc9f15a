#include <algorithm>
#include <cmath>
#include <cstdint>

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "graphics/effects/IEffectDC.h"
#include "graphics/effects/MaskCoverage.h"
#include "graphics/effects/TEffectDC.h"
#include "graphics/elements/CGraphicDocumentMask.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/paint/CPaintContext.h"

namespace graphics {

namespace {

// The cairo context of a plain DC over an image surface with an unscaled,
// unmoved transform, or null where the mask goes through the toolkit.
cairo_t* directTarget(wxDC& dc) {
  if (dynamic_cast<IEffectDC*>(&dc)) return nullptr;
  auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
  if (!cr || cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return nullptr;
  return cr;
}

cairo_surface_t* imageOf(wxDC& dc) {
  auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
  if (!cr) return nullptr;
  cairo_surface_t* surface = cairo_get_target(cr);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_surface_flush(surface);
  return surface;
}

// Opaque where the painted shape is not black, as the toolkit's colour mask.
cairo_surface_t* coverageOfShape(cairo_surface_t* shape, int w, int h) {
  if (cairo_image_surface_get_format(shape) != CAIRO_FORMAT_RGB24 &&
      cairo_image_surface_get_format(shape) != CAIRO_FORMAT_ARGB32)
    return nullptr;
  cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(coverage) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(coverage);
    return nullptr;
  }
  const unsigned char* from = cairo_image_surface_get_data(shape);
  unsigned char* to = cairo_image_surface_get_data(coverage);
  const int fromStride = cairo_image_surface_get_stride(shape), toStride = cairo_image_surface_get_stride(coverage);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(from + ptrdiff_t(y) * fromStride);
    unsigned char* out = to + ptrdiff_t(y) * toStride;
    for (int x = 0; x < w; ++x) out[x] = (row[x] & 0xFFFFFFu) ? 255 : 0;
  }
  cairo_surface_mark_dirty(coverage);
  return coverage;
}

// The masked paint on cairo image surfaces: the toolkit's copy in, colour
// mask and masked draw out convert every pixel between its bitmap forms
// several times; here each pixel is touched once per step. False when the
// surfaces are not of that kind (nothing is drawn then).
bool paintMaskedDirect(CGraphicContainer* container, CPaintContext& context, CGraphicDocumentMask* mask,
                       cairo_t* target) {
  // A mask painted once (as each printed place's) is cheapest made here; one
  // painted again keeps the mask's own cached bitmap. Both give the same
  // pixels, so the guess only costs time when wrong.
  thread_local const void* lastFresh = nullptr;
  const bool reused = mask->getBuildCount() > 0 || mask == lastFresh;
  wxBitmap fresh;
  wxBitmap* scratchBitmap = nullptr;
  cairo_surface_t* coverage = nullptr;
  if (reused) {
    scratchBitmap = mask->getMaskBitmap(context);
    if (wxMask* cached = scratchBitmap->GetMask())
      coverage = cairo_surface_reference(static_cast<cairo_surface_t*>(*cached));
  } else {
    lastFresh = mask;
    const int w = std::max(1, int(context.clipRect.width)), h = std::max(1, int(context.clipRect.height));
    fresh = wxBitmap(w, h, 24);
    scratchBitmap = &fresh;
    wxMemoryDC dc(fresh);
    // Where no element paints the content is cut away.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    CPaintContext shapeContext = context.copyWithDC(&dc, mask);
    mask->paint(shapeContext);
    if (cairo_surface_t* shape = imageOf(dc)) coverage = coverageOfShape(shape, w, h);
  }
  if (!coverage) return false;
  wxBitmap& scratch = *scratchBitmap;
  CPaintContext copy = context.copyWithDC(nullptr, context.owner);
  bool painted = false;
  {
    // An effect DC, as everywhere the elements paint.
    CMemoryEffectDC memory(scratch);
    if (cairo_surface_t* work = imageOf(memory.getWrapped())) {
      // What is under the container stays where the mask cuts it away.
      cairo_surface_t* under = cairo_get_target(target);
      cairo_surface_flush(under);
      cairo_t* cr = cairo_create(work);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, under, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      copy.dc = &memory;
      container->paint(copy);
      memory.flush();
      cairo_surface_flush(work);
      cairo_save(target);
      cairo_set_source_surface(target, work, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_NEAREST);
      cairo_mask_surface(target, coverage, 0, 0);
      cairo_restore(target);
      painted = true;
    }
  }
  cairo_surface_destroy(coverage);
  if (!painted) return false;
  context.requestRefresh(copy.refreshInterval);
  context.pageRect = copy.pageRect;
  return true;
}

} // namespace

void CGraphicContainer::paintMasked(CGraphicContainer* container, CPaintContext& context, CGraphicDocumentMask* mask) {
  if (!container) return;
  if (!mask || mask->isEmpty() || !context.dc) {
    container->paint(context);
    return;
  }
  if (cairo_t* target = directTarget(*context.dc)) {
    if (paintMaskedDirect(container, context, mask, target)) return;
  }
  wxBitmap* bitmap = mask->getMaskBitmap(context);
  int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  CPaintContext copy = context.copyWithDC(nullptr, context.owner);
  {
    // An effect DC, as everywhere the elements paint.
    CMemoryEffectDC memory(*bitmap);
    // What is under the container stays where the mask cuts it away.
    memory.Blit(0, 0, w, h, context.dc, 0, 0);
    copy.dc = &memory;
    container->paint(copy);
  }
  context.requestRefresh(copy.refreshInterval);
  context.pageRect = copy.pageRect;
  context.dc->DrawBitmap(*bitmap, 0, 0, true);
}

namespace {

// One pass over every container into a cleared bitmap.
void renderPass(wxDC& dc, const wxColour& background, const CMatrix& matrix, int width, int height, int32_t unitMode,
                double scale, const std::vector<CGraphicContainer*>& containers,
                const std::vector<CGraphicDocumentMask*>& masks) {
  dc.SetBackground(wxBrush(background));
  dc.Clear();
  CPaintContext context(&dc, nullptr);
  context.matrix = matrix;
  context.clipRect = CRectD(0, 0, width, height);
  context.viewRect = context.clipRect;
  context.paintMode = 0;
  context.unitMode = unitMode;
  context.scale = scale;
  for (size_t i = 0; i < containers.size(); ++i) {
    CGraphicDocumentMask* mask = i < masks.size() ? masks[i] : nullptr;
    if (mask) CGraphicContainer::paintMasked(containers[i], context, mask);
    else if (containers[i]) containers[i]->paint(context);
  }
}

} // namespace

std::unique_ptr<wxBitmap> CGraphicContainer::renderToBitmap(int width, int height, double originX, double originY,
                                                            double boxWidth, double boxHeight,
                                                            const std::vector<CGraphicContainer*>& containers,
                                                            const std::vector<CGraphicDocumentMask*>& masks,
                                                            bool centre, const CPointD& offset, int32_t unitMode) {
  width = std::max(1, width);
  height = std::max(1, height);
  double scale = std::min((width - 2) / boxWidth, (height - 2) / boxHeight);
  // An empty box (an empty document) or a bitmap of two pixels or less
  // gives no usable scale.
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  // Applied in this order: the origin to 0, the scale, the centring, the offset.
  CMatrix matrix = CMatrix::multiply(CMatrix::translation(-originX, -originY), CMatrix::scaling(scale, scale));
  if (centre) {
    bool first = true;
    CRectD all;
    for (CGraphicContainer* c : containers) {
      if (!c) continue;
      CRectD box = c->getContentBox();
      if (first) all = box;
      else all.unite(box);
      first = false;
    }
    matrix = CMatrix::multiply(
        matrix, CMatrix::translation(width / 2.0 - scale * all.width / 2, height / 2.0 - scale * all.height / 2));
  }
  matrix = CMatrix::multiply(matrix, CMatrix::translationTo(offset));

  wxBitmap colours(width, height);
  {
    wxMemoryDC dc(colours);
    // Edges that cover a pixel partly blend with the page colour.
    renderPass(dc, *wxWHITE, matrix, width, height, unitMode, scale, containers, masks);
  }
  wxBitmap coverage(width, height);
  {
    CMemoryEffectDC dc(coverage);
    dc.setMaskMode(true);
    renderPass(dc, *wxBLACK, matrix, width, height, unitMode, scale, containers, masks);
  }
  return withCoverageAlpha(colours, coverage);
}

std::unique_ptr<wxBitmap> CGraphicContainer::renderDocumentToBitmap(int width, int height,
                                                                    CGraphicContainer* container,
                                                                    CGraphicDocumentMask* mask, bool centre,
                                                                    const CPointD& offset, int32_t unitMode) {
  CRectD box = container ? container->getContentBox() : CRectD();
  return renderToBitmap(width, height, box.x, box.y, box.width, box.height, {container}, {mask}, centre, offset,
                        unitMode);
}

} // namespace graphics

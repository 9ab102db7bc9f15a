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

// The masked paint on a cairo image surface: the content is painted
// straight onto it, clipped to what the mask lets through: the outlines of
// its shapes where they say it, else the boxes of its painted pixels, which
// cairo clips to as a region. No copy of what is under it and no
// compositing pass. False when the mask's shape cannot be read (nothing is
// drawn then).
bool paintMaskedDirect(CGraphicContainer* container, CPaintContext& context, CGraphicDocumentMask* mask,
                       cairo_t* target) {
  cairo_save(target);
  if (!mask->clipToOutlines(target, context)) {
    const std::vector<CGraphicDocumentMask::SBox>* boxes = mask->getMaskBoxes(context);
    if (!boxes) {
      cairo_restore(target);
      return false;
    }
    cairo_new_path(target);
    for (const auto& box : *boxes) cairo_rectangle(target, box.x, box.y, box.width, box.height);
    cairo_clip(target);
  }
  // Elements that clip and reset their clip do so inside a state of their
  // own graphics context, which ends with them; this clip stays.
  container->paint(context);
  cairo_restore(target);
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

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "graphics/effects/MaskCoverage.h"
#include "graphics/effects/TEffectDC.h"
#include "graphics/elements/CGraphicDocumentMask.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/paint/CPaintContext.h"

namespace graphics {

void CGraphicContainer::paintMasked(CGraphicContainer* container, CPaintContext& context, CGraphicDocumentMask* mask) {
  if (!container) return;
  if (!mask || mask->isEmpty() || !context.dc) {
    container->paint(context);
    return;
  }
  wxBitmap* bitmap = mask->getMaskBitmap(context);
  int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  CPaintContext copy = context.copyWithDC(nullptr, context.owner);
  {
    wxMemoryDC memory(*bitmap);
    // What is under the container stays where the mask cuts it away.
    memory.Blit(0, 0, w, h, context.dc, 0, 0);
    copy.dc = &memory;
    container->paint(copy);
  }
  context.requestRefresh(copy.refreshInterval);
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

#include "graphics/elements/CGraphicDocumentMask.h"

#include <algorithm>

#include <wx/dcmemory.h>

#include "graphics/elements/ElementPainting.h"
#include "graphics/paint/CPaintContext.h"

namespace graphics {

veko::P<CGraphicDocumentMask> CGraphicDocumentMask::create() { return veko::makeP<CGraphicDocumentMask>(); }

void CGraphicDocumentMask::onGraphicChanged(CGraphicBase* element) {
  CGraphicContainer::onGraphicChanged(element);
  maskBitmap.reset();
}

wxBitmap* CGraphicDocumentMask::getMaskBitmap(CPaintContext& context) {
  double w = context.clipRect.width, h = context.clipRect.height;
  CRectD box = getBoundingBox();
  CRectD key = mapBox(context.matrix, box).snapOutward();
  if (maskBitmap && maskBitmap->GetWidth() == w && maskBitmap->GetHeight() == h && maskKey.nearlyEqual(key, 0.1))
    return maskBitmap.get();
  maskBitmap.reset();
  maskKey = key;
  int iw = std::max(1, int(w)), ih = std::max(1, int(h));
  maskBitmap = std::make_unique<wxBitmap>(iw, ih, 24);
  wxBitmap shape(iw, ih, 24);
  {
    wxMemoryDC dc(shape);
    // Where no element paints the content is cut away.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    CPaintContext copy = context.copyWithDC(&dc, this);
    paint(copy);
  }
  maskBitmap->SetMask(new wxMask(shape, *wxBLACK));
  ++builds;
  return maskBitmap.get();
}

} // namespace graphics

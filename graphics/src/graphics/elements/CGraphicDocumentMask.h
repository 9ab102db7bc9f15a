#pragma once

#include <memory>

#include <wx/bitmap.h>

#include "graphics/model/CGraphicContainer.h"

namespace graphics {

// A container whose painted shape decides where another container shows:
// black cuts away, anything else lets through.
class CGraphicDocumentMask : public CGraphicContainer {
public:
  static veko::P<CGraphicDocumentMask> create();

  void onGraphicChanged(CGraphicBase* element) override;
  // Rebuilt only when the clip size, the mask's device box (by 0.1 pixel
  // or more) or an element changed; owned by the mask.
  wxBitmap* getMaskBitmap(CPaintContext& context);
  int getBuildCount() const { return builds; }

private:
  std::unique_ptr<wxBitmap> maskBitmap;
  CRectD maskKey;
  int builds = 0;
};

} // namespace graphics

#pragma once

#include "graphics/components/view/CView.h"
#include "graphics/components/xrc/TViewXmlHandler.h"

namespace graphics::components {

// Creates the views that XRC resources declare with class "CView".
class CViewXmlHandler : public TViewXmlHandler<CView> {
public:
  CViewXmlHandler() : TViewXmlHandler<CView>("CView") {}

private:
  wxDECLARE_DYNAMIC_CLASS(CViewXmlHandler);
};

} // namespace graphics::components

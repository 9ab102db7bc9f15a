#pragma once

#include "graphics/components/preview/CPrintPreview.h"
#include "graphics/components/xrc/TViewXmlHandler.h"

namespace graphics::components {

// Creates the print previews that XRC resources declare with class
// "CPrintPreview"; they are read-only like those made directly.
class CPrintPreviewXmlHandler : public TViewXmlHandler<CPrintPreview> {
public:
  CPrintPreviewXmlHandler() : TViewXmlHandler<CPrintPreview>("CPrintPreview") {}

private:
  wxDECLARE_DYNAMIC_CLASS(CPrintPreviewXmlHandler);
};

} // namespace graphics::components

#pragma once

#include <wx/xrc/xmlres.h>

namespace graphics::components {

// Creates the print previews that XRC resources declare with class
// "CPrintPreview".
class CPrintPreviewXmlHandler : public wxXmlResourceHandler {
public:
  CPrintPreviewXmlHandler();
  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* node) override;

private:
  wxDECLARE_DYNAMIC_CLASS(CPrintPreviewXmlHandler);
};

} // namespace graphics::components

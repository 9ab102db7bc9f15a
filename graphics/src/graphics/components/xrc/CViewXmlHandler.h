#pragma once

#include <wx/xrc/xmlres.h>

namespace graphics::components {

// Creates the views that XRC resources declare with class "CView".
class CViewXmlHandler : public wxXmlResourceHandler {
public:
  CViewXmlHandler();
  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* node) override;

private:
  wxDECLARE_DYNAMIC_CLASS(CViewXmlHandler);
};

} // namespace graphics::components

#pragma once

#include <wx/xrc/xmlres.h>

namespace graphics::components {

// Creates the editors that XRC resources declare with class "CEditor".
class CEditorXmlHandler : public wxXmlResourceHandler {
public:
  CEditorXmlHandler();
  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* node) override;

private:
  wxDECLARE_DYNAMIC_CLASS(CEditorXmlHandler);
};

} // namespace graphics::components

#pragma once

#include <wx/xrc/xmlres.h>

namespace graphics::components {

// Builds frames of class "wxFrame" whose subclass is exactly "CModalFrame".
// Insert it before the toolkit's frame handler, which would take such
// frames as plain ones.
class CModalFrameXmlHandler : public wxXmlResourceHandler {
public:
  CModalFrameXmlHandler();

  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* node) override;

  // The node's "subclass" attribute equals the name, case-sensitively.
  static bool hasSubclass(wxXmlNode* node, const wxString& className);

private:
  wxDECLARE_DYNAMIC_CLASS(CModalFrameXmlHandler);
};

} // namespace graphics::components

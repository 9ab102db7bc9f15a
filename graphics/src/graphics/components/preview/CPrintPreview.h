#pragma once

#include "graphics/components/editor/CEditor.h"

namespace graphics::components {

// The editor made read-only to show a document as it will be printed: paint
// mode 3 and a background of its own. Its in-document controls work as in
// the editor and report through the control-activation hub.
class CPrintPreview : public CEditor {
public:
  CPrintPreview();
  CPrintPreview(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size) override;

  void paintBackground(CPaintContext& context, int width, int height) override;
  void preparePaintContext(CPaintContext& context) override;

private:
  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components

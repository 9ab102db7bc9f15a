#pragma once

#include "graphics/components/view/CView.h"

namespace graphics::components {

// A read-only view that shows a document as it will be printed: paint mode
// 3 and a background of its own.
class CPrintPreview : public CView {
public:
  CPrintPreview();
  CPrintPreview(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size) override;

  void setReadOnly(bool on) { readOnly = on; }
  bool isReadOnly() const { return readOnly; }

  void paintBackground(CPaintContext& context, int width, int height) override;
  void preparePaintContext(CPaintContext& context) override;

private:
  bool readOnly = false;

  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components

#pragma once

#include <wx/string.h>

#include "graphics/components/controls/CGraphicControl.h"
#include "graphics/model/CGraphicContainer.h"

namespace graphics::components {

// A clickable button shaped like the document it shows: the document is
// drawn in one outline colour on the control's centre, and only its
// elements take clicks, so holes between them miss.
class CGraphicButtonDocument : public CGraphicControl {
public:
  CGraphicButtonDocument();
  ~CGraphicButtonDocument() override;

  int32_t getControlType() override { return 4; }
  int getCursorId() override { return 6; }
  void paint(CPaintContext& context) override;
  bool hitTest(int32_t x, int32_t y, CPaintContext& context) override;

  // Takes the document's bounding size as the control's size.
  void setDocument(CGraphicContainer* container);
  veko::P<CGraphicContainer> getDocument() const { return document; }
  void setLabel(const wxString& text) { label = text; }
  const wxString& getLabel() const { return label; }

protected:
  // Document coordinates to device pixels with the document's box centred
  // on the control.
  CMatrix documentMatrix(const CPaintContext& context);

  wxString label;
  veko::P<CGraphicContainer> document;
};

} // namespace graphics::components

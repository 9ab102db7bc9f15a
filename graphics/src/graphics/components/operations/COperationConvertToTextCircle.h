#pragma once

#include <utility>
#include <vector>

#include "graphics/components/operations/COperationElement.h"
#include "graphics/elements/text/CGraphicText.h"

namespace graphics::components {

// Replaces every text element by a circular text with its text, at its
// centre, wherever the container (or a nested one) holds it.
class COperationConvertToTextCircle : public COperationElement {
public:
  static veko::P<COperationConvertToTextCircle> create(graphics::CGraphicContainer* container,
                                                       const wxString& description);
  using COperationElement::COperationElement;

  int32_t getKind() override { return 5; }
  bool clearsSelection() override { return true; }
  bool execute() override;
  void undo() override;
  // The circle that replaced the element at the last execute, or null.
  veko::P<graphics::CGraphicTextCircle> getReplacement(graphics::CGraphicElement* element) const;

private:
  std::vector<std::pair<veko::P<graphics::CGraphicElement>, veko::P<graphics::CGraphicTextCircle>>> replacements;
};

} // namespace graphics::components

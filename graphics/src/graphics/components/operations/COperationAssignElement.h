#pragma once

#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Copies the content of a source element into every element.
class COperationAssignElement : public COperationElement {
public:
  static veko::P<COperationAssignElement> create(graphics::CGraphicContainer* container,
                                                 const wxString& description, graphics::CGraphicElement* source);
  COperationAssignElement(graphics::CGraphicContainer* container, const wxString& description,
                          graphics::CGraphicElement* source)
      : COperationElement(container, description), source(source) {}

  bool execute() override;
  // Keeps the flags (selection among them) the elements have at the undo.
  void undo() override;

private:
  veko::P<graphics::CGraphicElement> source;
  std::vector<veko::P<graphics::CGraphicElement>> backups;
};

} // namespace graphics::components

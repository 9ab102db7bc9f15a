#pragma once

#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Removes the elements from the container, stopping playing animations;
// undo puts each back at its former index.
class COperationDeleteElement : public COperationElement {
public:
  static veko::P<COperationDeleteElement> create(graphics::CGraphicContainer* container,
                                                 const wxString& description);
  using COperationElement::COperationElement;

  int32_t getKind() override { return 3; }
  bool execute() override;
  void undo() override;

private:
  std::vector<int32_t> positions;
};

} // namespace graphics::components

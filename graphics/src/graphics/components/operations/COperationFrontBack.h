#pragma once

#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Moves the elements to the end of the container's list (front) or to
// its start (back).
class COperationFrontBack : public COperationElement {
public:
  static veko::P<COperationFrontBack> create(graphics::CGraphicContainer* container, const wxString& description,
                                             int32_t toFront);
  COperationFrontBack(graphics::CGraphicContainer* container, const wxString& description, int32_t toFront)
      : COperationElement(container, description), toFront(toFront) {}

  int32_t getKind() override { return 4; }
  bool execute() override;
  void undo() override;

private:
  const int32_t toFront;
  // The index each element had right before its own move.
  std::vector<int32_t> positions;
};

} // namespace graphics::components

#pragma once

#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Several operations run as one: all of them or none.
class COperationStackElement : public COperationElement {
public:
  static veko::P<COperationStackElement> create(graphics::CGraphicContainer* container,
                                                const wxString& description);
  using COperationElement::COperationElement;

  // giveElements hands every element of the stack to the part as well.
  void addOperation(COperation* operation, bool giveElements);
  int32_t getOperationCount() const { return static_cast<int32_t>(operations.size()); }
  veko::P<COperation> getOperation(int32_t index) const { return operations.at(static_cast<size_t>(index)); }

  // A part that answers false or throws rolls the earlier parts back.
  bool execute() override;
  void undo() override;

private:
  void rollBack(size_t executed);

  std::vector<veko::P<COperation>> operations;
};

} // namespace graphics::components

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Sets the mirror state of axes 0 and 1 on every element; an axis left at
// -1 is not touched. Undo puts back each element's own former state.
class COperationMirror : public COperationElement {
public:
  static veko::P<COperationMirror> create(graphics::CGraphicContainer* container, const wxString& description);
  using COperationElement::COperationElement;

  void setMirror(int32_t axis, bool on);
  int32_t getMirror(int32_t axis) const { return mirror.at(static_cast<size_t>(axis)); }
  bool execute() override;
  void undo() override;

private:
  std::array<int32_t, 2> mirror{-1, -1};
  // Per element, its state on axes 0 and 1 before the last execute.
  std::vector<std::array<bool, 2>> saved;
};

} // namespace graphics::components

#pragma once

#include <cstdint>

#include "graphics/CPointD.h"
#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Grows every element by a delta: mode 0 its size, 1 its bounding size,
// any other mode nothing.
class COperationResize : public COperationElement {
public:
  static veko::P<COperationResize> create(graphics::CGraphicContainer* container, const wxString& description,
                                          int32_t mode);
  COperationResize(graphics::CGraphicContainer* container, const wxString& description, int32_t mode)
      : COperationElement(container, description), mode(mode) {}

  void setDelta(double dw, double dh) { delta = graphics::CPointD(dw, dh); }
  graphics::CPointD getDelta() const { return delta; }
  int32_t getMode() const { return mode; }
  // False without elements, so nothing is recorded.
  bool execute() override;
  void undo() override;

private:
  void apply(double sign);

  graphics::CPointD delta{0.0, 0.0};
  const int32_t mode;
};

} // namespace graphics::components

#pragma once

#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Adds an angle (degrees) to every element's rotation.
class COperationRotate : public COperationElement {
public:
  static veko::P<COperationRotate> create(graphics::CGraphicContainer* container, const wxString& description,
                                          double angle);
  COperationRotate(graphics::CGraphicContainer* container, const wxString& description, double angle)
      : COperationElement(container, description), angle(angle) {}

  double getAngle() const { return angle; }
  bool execute() override;
  void undo() override;

private:
  const double angle;
  // The rotations before the last execute: undo restores them exactly.
  std::vector<double> savedRotations;
};

} // namespace graphics::components

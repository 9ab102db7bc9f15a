#pragma once

#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Sets the circle type of every circular text.
class COperationSetCircleType : public COperationElement {
public:
  static veko::P<COperationSetCircleType> create(graphics::CGraphicContainer* container,
                                                 const wxString& description, int32_t unused = 0);
  // The third argument is accepted for the callers' sake and not used.
  COperationSetCircleType(graphics::CGraphicContainer* container, const wxString& description, int32_t unused = 0)
      : COperationElement(container, description) {
    (void)unused;
  }

  void setCircleType(int32_t type) { circleType = type; }
  bool execute() override;
  void undo() override;

private:
  std::vector<int32_t> savedTypes;
  int32_t circleType = 0;
};

} // namespace graphics::components

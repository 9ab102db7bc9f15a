#pragma once

#include "graphics/components/controls/CGraphicControls.h"

namespace graphics::components {

class CGraphicScreenControl;

// The editor's controls pinned to the view rather than to the document.
class CGraphicScreenControls : public CGraphicControls {
public:
  static veko::P<CGraphicScreenControls> create();

  // Null for an empty entry; throws veko::CCastError for another kind.
  veko::P<CGraphicScreenControl> getScreenControl(int index) const;
  veko::P<CGraphicScreenControl> findScreenControlAt(int32_t x, int32_t y, CPaintContext& context,
                                                     uint32_t flagMask) const;
};

} // namespace graphics::components

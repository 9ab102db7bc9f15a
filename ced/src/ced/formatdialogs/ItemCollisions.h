#pragma once

#include <functional>

#include "veko/base/P.h"

class wxWindow;

namespace graphics {
class CGraphicContainer;
}

namespace ced {

class CSheetItemFormat;

// The item's invisible frame with its overlap, its top-left corner placed at
// (left, top) on the sheet: what two items of a sheet must not share.
veko::P<graphics::CGraphicContainer> placedBoundsFrame(CSheetItemFormat& item, double left, double top);
// At the item's own place.
veko::P<graphics::CGraphicContainer> placedBoundsFrame(CSheetItemFormat& item);

// Two placed frames overlap: both are marked in red on "marks" and shown
// through "show" while the user is asked whether to go on anyway; then the
// marks go and "show" runs again. True when the user goes on.
bool acceptCollision(wxWindow* window, graphics::CGraphicContainer& marks, graphics::CGraphicContainer* first,
                     graphics::CGraphicContainer* second, const std::function<void()>& show);

} // namespace ced

#pragma once

#include "veko/base/IBase.h"

namespace veko::gui {

// A snapshot of a drawing surface's state (colour, opacities, font, origin,
// clip stack), made by saveState and given back to restoreState of the same
// kind of surface; each surface derives its own state from this one.
class IDrawState : public virtual IBase {};

} // namespace veko::gui

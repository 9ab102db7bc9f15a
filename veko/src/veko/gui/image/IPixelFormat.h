#pragma once

#include "veko/base/IBase.h"

namespace veko::gui {

// Any description of how pixels are stored; passed around and cast to the
// concrete kind (IRGBAPixelFormat) by whoever reads pixels.
class IPixelFormat : public virtual IBase {};

} // namespace veko::gui

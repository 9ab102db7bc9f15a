#pragma once

#include "veko/base/P.h"
#include "veko/containers/IValueList.h"

namespace veko::gui {

class IWindowSystem;

// What a toolkit window is built from: construction values (may be null;
// "visible" and "enabled" false start the window hidden or disabled) and
// the window system to use (null: the parent's, or the default one for a
// top-level window). Derived windows may carry more.
struct SWindowParams {
  P<IValueList> properties;
  P<IWindowSystem> windowSystem;
};

} // namespace veko::gui

#pragma once

#include "veko/base/P.h"
#include "veko/containers/IValueList.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/core/ICoreFrameWindow.h"

namespace veko::gui {

class IFrameWindow;

// The factory name a frame window asks its window system for.
inline constexpr const char* CoreFrameWindowFactoryName = "veko.gui.CoreFrameWindowFactory";

// Registered as "veko.gui.CoreFrameWindowFactory".
class ICoreFrameWindowFactory : public virtual IBase {
public:
  // A new native top-level window; parameters may be null (no icon, no menu).
  virtual P<ICoreFrameWindow> create(IFrameWindow* frame, const P<IValueList>& parameters) = 0;
  // Over an existing native window, which it does not own.
  virtual P<ICoreFrameWindow> createForHandle(IFrameWindow* frame, NativeWindowHandle handle) = 0;
};

} // namespace veko::gui

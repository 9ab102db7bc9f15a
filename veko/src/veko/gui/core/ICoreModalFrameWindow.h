#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/containers/IValueList.h"
#include "veko/gui/core/ICoreFrameWindow.h"

namespace veko::gui {

class IModalFrameWindow;

inline constexpr const char* CoreModalFrameWindowFactoryName = "veko.gui.CoreModalFrameWindowFactory";

// A core frame window that runs a nested loop until ended, its owner
// disabled meanwhile.
class ICoreModalFrameWindow : public virtual ICoreFrameWindow {
public:
  virtual void setCloseResult(int32_t result) = 0;
  virtual int32_t runModal() = 0;
  virtual void endModal(int32_t result) = 0;
};

// Registered as "veko.gui.CoreModalFrameWindowFactory".
class ICoreModalFrameWindowFactory : public virtual IBase {
public:
  virtual P<ICoreModalFrameWindow> create(IModalFrameWindow* frame, const P<IValueList>& parameters) = 0;
};

} // namespace veko::gui

#pragma once

#include "veko/base/IBase.h"

namespace veko::gui {

class IFrameWindow;

// Told by the core frame window when the user closes it; the last
// registered is asked first.
class IFrameWindowListener : public virtual IBase {
public:
  // False vetoes closing; the listeners after it are not asked.
  virtual bool onFrameWindowClosing(IFrameWindow* frame) = 0;
  // Closing goes ahead.
  virtual void onFrameWindowClosed(IFrameWindow* frame) = 0;
};

} // namespace veko::gui

#pragma once

#include "veko/base/P.h"
#include "veko/containers/IValueList.h"
#include "veko/gui/core/ICoreWindow.h"

namespace veko::gui {

// Makes the core window of one kind (buttons, text fields and the like):
// the window and its construction values (null for none).
class ICoreWindowFactory : public virtual IBase {
public:
  virtual P<ICoreWindow> create(IWindow* window, const P<IValueList>& parameters) = 0;
};

} // namespace veko::gui

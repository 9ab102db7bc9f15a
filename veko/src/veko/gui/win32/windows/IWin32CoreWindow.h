#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::gui::win32 {

// The native view of a core window, answered by getNativeWindow and
// getNativeContentWindow: the GtkWidget it owns and the GtkLayout in which
// its children are placed.
class IWin32CoreWindow : public virtual IBase {
public:
  virtual GtkWidget* getHandle() = 0;
  // Null for a window that holds no children.
  virtual GtkWidget* getContentHandle() = 0;
  // Child-control identifiers from 1001 on.
  virtual int32_t allocateControlId() = 0;
  // Tells the mouse-cross listeners when the state changes.
  virtual void setMouseInside(bool inside) = 0;
};

} // namespace veko::gui::win32

#pragma once

#include "veko/base/IBase.h"

namespace veko::gui {

class IWindow;

// Told after the window's focus state changed.
class IWindowFocusListener : public virtual IBase {
public:
  virtual void onFocusChanged(IWindow* window) = 0;
};

// Told after the window's position or size changed.
class IWindowRectListener : public virtual IBase {
public:
  virtual void onRectChanged(IWindow* window) = 0;
};

// Told after setVisible changed the window's wanted visibility.
class IWindowVisibilityListener : public virtual IBase {
public:
  virtual void onVisibilityChanged(IWindow* window) = 0;
};

// Linked: the window's core window and those of its children exist.
// Unlinked: told before they are destroyed.
class IWindowDisplayLinkListener : public virtual IBase {
public:
  virtual void onDisplayLinked(IWindow* window) = 0;
  virtual void onDisplayUnlinked(IWindow* window) = 0;
};

} // namespace veko::gui

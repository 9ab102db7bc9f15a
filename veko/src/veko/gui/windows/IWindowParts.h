#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/layout/SSizeHint.h"

namespace veko::gui {

class IWindow;

// The tab order of windows, supplied by a window's owner.
class IFocusChain : public virtual IBase {
public:
  // Not used by the toolkit.
  virtual bool contains(IWindow* window) = 0;
  virtual P<IWindow> getFirst(IWindow* window) = 0;
  virtual P<IWindow> getNext(IWindow* window) = 0;
  virtual P<IWindow> getLast(IWindow* window) = 0;
  virtual P<IWindow> getPrevious(IWindow* window) = 0;
};

// Adjusts a window's computed size hint of one kind in place.
class ISizeHintFilter : public virtual IBase {
public:
  virtual void filterSizeHint(IWindow* window, SSizeHint& hint) = 0;
};

// A window's menu, supplied by its owner.
class IWindowMenu : public virtual IBase {
public:
  virtual void attach(IWindow* window) = 0;
  virtual void detach(IWindow* window) = 0;
  // The window's core window was made, or is about to go.
  virtual void onCoreWindowCreated() = 0;
  virtual void onCoreWindowDestroying() = 0;
  // The back end's object of the menu while one exists, else null.
  virtual P<IBase> getCoreMenu() = 0;
};

} // namespace veko::gui

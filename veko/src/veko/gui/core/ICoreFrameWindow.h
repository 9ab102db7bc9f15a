#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/core/ICoreWindow.h"

namespace veko::gui {

class IFrameWindow;
class IFrameWindowListener;
class IWindowMask;

// The native half of a frame window. It reads the frame's state when made
// (resizable, mask, opacity, stay on top, kind, maximised, owner, keep-alive
// object, listeners) and asks its listeners when the user closes it.
class ICoreFrameWindow : public virtual ICoreWindow {
public:
  virtual void setResizable(bool resizable) = 0;
  virtual void setStayOnTop(bool stayOnTop) = 0;
  virtual void setMask(IWindowMask* mask) = 0;
  virtual void setOpacity(double opacity) = 0;
  virtual void setKeepAliveObject(IBase* object) = 0;
  virtual P<IBase> getKeepAliveObject() = 0;
  virtual void addFrameWindowListener(IFrameWindowListener* listener) = 0;
  virtual void addFrameWindowListenerOwned(IFrameWindowListener* listener) = 0;
  virtual bool removeFrameWindowListener(IFrameWindowListener* listener) = 0;
  // Centres in the work area through the toolkit window's setPosition.
  virtual void centerOnScreen() = 0;
  virtual void setMaximized(bool maximized) = 0;
  virtual bool isMaximized() = 0;
  virtual CRect getNormalRect() = 0;
};

} // namespace veko::gui

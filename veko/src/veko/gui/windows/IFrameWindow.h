#pragma once

#include <cstdint>

#include "veko/containers/IFrailEnum.h"
#include "veko/gui/windows/IFrameWindowListener.h"
#include "veko/gui/windows/IWindow.h"

namespace veko::gui {

class IWindowMask;

// The toolkit's top-level window. Every frame property lives in the window
// too, so it can be set before the core window exists and survives its
// re-creation; while a core window exists setters forward to it.
class IFrameWindow : public virtual IWindow {
public:
  virtual void setResizable(bool resizable) = 0;
  virtual bool isResizable() = 0;
  // A mask sets the window's size to the mask's.
  virtual void setMask(IWindowMask* mask) = 0;
  virtual P<IWindowMask> getMask() = 0;
  virtual void setOpacity(double opacity) = 0;
  virtual double getOpacity() = 0;
  virtual void setStayOnTop(bool stayOnTop) = 0;
  virtual bool isStayOnTop() = 0;
  // 0 an overlapped frame, otherwise a pop-up.
  virtual int32_t getFrameKind() = 0;
  virtual void setMaximized(bool maximized) = 0;
  virtual bool isMaximized() = 0;
  // The rectangle to return to from the maximised state.
  virtual CRect getNormalRect() = 0;
  // Re-creates the core window with the owner's as native owner.
  virtual void setOwner(IWindow* owner) = 0;
  // Re-creates the core window over an existing native window.
  virtual void setNativeHandle(NativeWindowHandle handle) = 0;
  virtual P<IWindow> getOwner() = 0;
  virtual PC<IWindow> getOwnerConst() const = 0;
  // Handed to the system when the native window is destroyed.
  virtual void setKeepAliveObject(IBase* object) = 0;
  virtual P<IBase> getKeepAliveObject() = 0;
  virtual void addFrameWindowListener(IFrameWindowListener* listener) = 0;
  virtual void addFrameWindowListenerOwned(IFrameWindowListener* listener) = 0;
  // Whether it was in the frame window's own list.
  virtual bool removeFrameWindowListener(IFrameWindowListener* listener) = 0;
  // The entries with their owned flags, for a new core window.
  virtual P<IFrailEnum> getFrameWindowListeners() = 0;
  // Fits the size hint of the kind to width / height = ratio within 5 %.
  virtual void fitToAspectRatio(int32_t kind, double ratio) = 0;
  // Fits the size to the content; a non-zero width or height of fixed
  // stays as given.
  virtual void fitSize(int32_t kind, const SSizeHint* fixed) = 0;
  using ILayoutItem::fitSize;
  // Centres over the window, or on the screen for null.
  virtual void centerOver(IWindow* window) = 0;
  virtual void centerOverOwner() = 0;
};

} // namespace veko::gui

#pragma once

#include "veko/gui/core/ICoreFrameWindow.h"
#include "veko/gui/mask/IMask.h"
#include "veko/gui/windows/CWindow.h"
#include "veko/gui/windows/IFrameWindow.h"

namespace veko::gui {

// The toolkit's top-level window: it needs no parent and makes its own core
// window through its window system's "veko.gui.CoreFrameWindowFactory"
// (the explicit system, else the default one). Frame properties live here
// as well, so they are set before the core window exists and survive its
// re-creation; while one exists, getters read its state back first.
class CFrameWindow : public CWindow, public virtual IFrameWindow {
public:
  // Starts hidden; makes the core window when the window system can.
  CFrameWindow(int32_t frameKind, const String& title, IBase* keepAliveObject, const SWindowParams& params);
  ~CFrameWindow() override;

  // Starts the frame anew on a living window; owner, mask, normal rectangle
  // and listeners stay.
  virtual void initFrame(int32_t frameKind, const String& title, IBase* keepAliveObject);

  // IFrameWindow
  void setResizable(bool resizable) override;
  bool isResizable() override;
  void setMask(IWindowMask* mask) override;
  P<IWindowMask> getMask() override;
  void setOpacity(double opacity) override;
  double getOpacity() override;
  void setStayOnTop(bool stayOnTop) override;
  bool isStayOnTop() override;
  int32_t getFrameKind() override;
  void setMaximized(bool maximized) override;
  bool isMaximized() override;
  CRect getNormalRect() override;
  void setOwner(IWindow* owner) override;
  void setNativeHandle(NativeWindowHandle handle) override;
  P<IWindow> getOwner() override;
  PC<IWindow> getOwnerConst() const override;
  void setKeepAliveObject(IBase* object) override;
  P<IBase> getKeepAliveObject() override;
  void addFrameWindowListener(IFrameWindowListener* listener) override;
  void addFrameWindowListenerOwned(IFrameWindowListener* listener) override;
  bool removeFrameWindowListener(IFrameWindowListener* listener) override;
  P<IFrailEnum> getFrameWindowListeners() override;
  void fitToAspectRatio(int32_t kind, double ratio) override;
  void fitSize(int32_t kind, const SSizeHint* fixed) override;
  using CWindow::fitSize;
  void centerOver(IWindow* window) override;
  void centerOverOwner() override;

  void createCoreWindow() override;
  void placeAt(const SPoint& position) override;
  void setPosition(const SPoint& position) override;
  SPoint getPosition() override;
  void setSize(const SSize& size) override;
  SSize getSize() override;
  void setRect(const CRect& rect) override;
  CRect getRect() override;

protected:
  void createOwnCoreWindow() override;
  // The state is read back first, so it survives the core window.
  void releaseCoreWindow() override;

private:
  // Reads the rectangle, normal rectangle and maximised state back from
  // the core window.
  void sync();
  // Without a core window, a maximised frame returns to its normal
  // rectangle before its rectangle changes; true when it did.
  bool restoreIfMaximized();

  int32_t frameKind;
  P<IBase> keepAliveObject;
  TFrailArray<IFrameWindowListener> frameWindowListeners;
  P<ICoreFrameWindow> coreFrameWindow;
  P<IWindow> owner;
  NativeWindowHandle nativeHandle = nullptr;
  P<IWindowMask> mask;
  CRect normalRect;
  bool maximized = false;
  bool resizable = true;
  bool stayOnTop = false;
  double opacity = 1.0;
};

} // namespace veko::gui

#pragma once

#include <cstdint>
#include <typeinfo>

#include "veko/base/P.h"
#include "veko/containers/IEnum.h"
#include "veko/containers/IFrailEnum.h"
#include "veko/containers/PFrail.h"
#include "veko/gui/CColor.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/layout/ILayoutGroup.h"
#include "veko/text/String.h"

namespace veko {
class CObjectList;
class IKeyTrigger;
class IObjectDestructListener;
class IObservableValueList;
} // namespace veko

namespace veko::gui {

class ICoreWindow;
class IDragDropTargetListener;
class IFileDropListener;
class IFocusChain;
class IFont;
class IKeyEvent;
class IMouseButtonListener;
class IMouseCrossListener;
class IMouseCursor;
class IMouseDragListener;
class IMouseMoveListener;
class ISizeHintFilter;
class IWindowDisplayLinkListener;
class IWindowFocusListener;
class IWindowMenu;
class IWindowRectListener;
class IWindowSystem;
class IWindowVisibilityListener;

// A toolkit window: it keeps its whole state and mirrors every change into
// its core window (the native counterpart made by its window system) while
// one exists; without one, queries that need the native window answer
// neutral values (null, false, (0, 0), the unconverted value). Every window
// is a layout group whose items are its child windows and sub-groups.
// Listener lists tell their listeners the last registered first. GUI thread
// only.
class IWindow : public virtual ILayoutGroup {
public:
  virtual void setText(const String& text) = 0;
  // The native text first, when a core window exists.
  virtual String getText() = 0;
  virtual void setAttachedObject(IBase* object) = 0;
  virtual P<IBase> getAttachedObject() = 0;

  virtual void setForegroundColor(CColor color) = 0;
  virtual void resetForegroundColor() = 0;
  // False while unset (out untouched), else writes the colour.
  virtual bool getForegroundColor(CColor& out) = 0;
  virtual void setBackgroundColor(CColor color) = 0;
  virtual void resetBackgroundColor() = 0;
  virtual bool getBackgroundColor(CColor& out) = 0;

  virtual void setVisible(bool visible) = 0;
  // The wanted visibility.
  virtual bool isVisible() = 0;
  // Wanted, with a core window that reports itself visible.
  virtual bool isShown() = 0;
  // The rectangle in the coordinates in which the enclosing frame window's
  // position is given.
  virtual CRect getRectInFrame() = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() = 0;
  virtual void setFocus() = 0;
  virtual bool hasFocus() = 0;
  virtual void setSkin(int32_t skin) = 0;
  // kind 0 to 2.
  virtual void setSizeHintFilter(int32_t kind, ISizeHintFilter* filter) = 0;
  virtual P<ISizeHintFilter> getSizeHintFilter(int32_t kind) = 0;
  virtual void setFocusChain(IFocusChain* chain) = 0;
  virtual P<IFocusChain> getFocusChain() = 0;
  virtual P<IWindow> getFirstFocusWindow() = 0;
  virtual P<IWindow> getNextFocusWindow() = 0;
  virtual P<IWindow> getLastFocusWindow() = 0;
  virtual P<IWindow> getPreviousFocusWindow() = 0;

  virtual CRect getClientRect() = 0;
  virtual SSize clientToWindowSize(const SSize& size) = 0;
  virtual SSize contentToWindowSize(const SSize& size) = 0;
  virtual SSize windowToClientSize(const SSize& size) = 0;
  virtual SPoint getScrollOffset(const SPoint& position) = 0;
  virtual SPoint getClientOrigin() = 0;

  virtual void addMouseCrossListener(IMouseCrossListener* listener) = 0;
  virtual void addMouseCrossListenerOwned(IMouseCrossListener* listener) = 0;
  virtual bool removeMouseCrossListener(IMouseCrossListener* listener) = 0;
  virtual P<IFrailEnum> getMouseCrossListeners() = 0;
  virtual void addMouseMoveListener(IMouseMoveListener* listener) = 0;
  virtual void addMouseMoveListenerOwned(IMouseMoveListener* listener) = 0;
  virtual bool removeMouseMoveListener(IMouseMoveListener* listener) = 0;
  virtual P<IFrailEnum> getMouseMoveListeners() = 0;
  virtual void addMouseButtonListener(IMouseButtonListener* listener) = 0;
  virtual void addMouseButtonListenerOwned(IMouseButtonListener* listener) = 0;
  virtual bool removeMouseButtonListener(IMouseButtonListener* listener) = 0;
  virtual P<IFrailEnum> getMouseButtonListeners() = 0;
  virtual void addMouseDragListener(IMouseDragListener* listener) = 0;
  virtual void addMouseDragListenerOwned(IMouseDragListener* listener) = 0;
  virtual bool removeMouseDragListener(IMouseDragListener* listener) = 0;
  virtual P<IFrailEnum> getMouseDragListeners() = 0;
  // The handler lists the core window walks on wheel and key events.
  virtual CObjectList& getHandlerListA() = 0;
  virtual CObjectList& getHandlerListB() = 0;

  // The core window's native views; null without a core window.
  virtual P<IBase> getNativeWindow() = 0;
  virtual PC<IBase> getNativeWindowConst() const = 0;
  virtual P<IBase> getNativeContentWindow() = 0;
  virtual PC<IBase> getNativeContentWindowConst() const = 0;
  virtual bool hasCoreWindow() = 0;
  virtual void destroyCoreWindow() = 0;
  virtual void createCoreWindow() = 0;
  virtual void unlinkCoreWindow() = 0;
  virtual void recreateCoreWindowIfNeeded() = 0;
  // The core window itself (null without one), for the back end.
  virtual P<ICoreWindow> getCoreWindow() = 0;

  // group null: this window's own layout group.
  virtual void addChildWindow(IWindow* child, ILayoutGroup* group) = 0;
  virtual bool removeChildWindow(IWindow* child) = 0;
  virtual void removeAllChildWindows() = 0;
  // Direct children first; only then, when recursive, their descendants.
  virtual PC<IWindow> findChildWindowConst(const String& name, bool recursive) const = 0;
  virtual P<IWindow> findChildWindow(const String& name, bool recursive) = 0;
  // In the order added.
  virtual P<IEnum> getChildWindows() = 0;
  virtual P<IConstEnum> getChildWindowsConst() const = 0;
  // Bottom to top.
  virtual P<IEnum> getZOrderedChildWindows() = 0;
  virtual P<IConstEnum> getZOrderedChildWindowsConst() const = 0;
  // Top to bottom.
  virtual P<IEnum> getZOrderedChildWindowsReverse() = 0;
  virtual P<IConstEnum> getZOrderedChildWindowsReverseConst() const = 0;
  virtual P<IWindow> getParentWindow() = 0;
  virtual PC<IWindow> getParentWindowConst() const = 0;
  virtual void detachFromParent() = 0;
  virtual void setParentWindow(IWindow* parent) = 0;
  virtual void clearParentWindow(IWindow* parent) = 0;
  // Makes the child the topmost; the order added is kept.
  virtual void raiseChildWindow(IWindow* child) = 0;

  // rect null: the whole window, children included.
  virtual void redraw(const CRect* rect, bool flag) = 0;
  virtual void invalidate(const CRect* rect, bool flag) = 0;
  virtual void update() = 0;
  virtual void setFont(IFont* font) = 0;
  virtual P<IFont> getFont() = 0;
  virtual P<IFont> getDefaultFont() = 0;
  // One line of text in the font (the window's when null).
  virtual SSize measureText(const String& text, IFont* font, bool flag, int32_t limit) = 0;
  // The caller's object, never passed to the core window.
  virtual void setUserData(IBase* object) = 0;
  virtual P<IBase> getUserData() = 0;

  virtual void addFileDropListener(IFileDropListener* listener) = 0;
  virtual void addFileDropListenerOwned(IFileDropListener* listener) = 0;
  virtual bool removeFileDropListener(IFileDropListener* listener) = 0;
  virtual P<IFrailEnum> getFileDropListeners() = 0;
  virtual void setAcceptFiles(bool accept) = 0;
  virtual bool isAcceptingFiles() = 0;
  // Called by the core window.
  virtual void onFocusChanged(bool focused) = 0;
  virtual void addFocusListener(IWindowFocusListener* listener) = 0;
  virtual void addFocusListenerOwned(IWindowFocusListener* listener) = 0;
  virtual bool removeFocusListener(IWindowFocusListener* listener) = 0;
  virtual P<IFrailEnum> getFocusListeners() = 0;

  virtual void setMenu(IWindowMenu* menu) = 0;
  virtual P<IWindowMenu> getMenu() = 0;
  virtual PC<IWindowMenu> getMenuConst() const = 0;
  virtual void setMouseCursor(IMouseCursor* cursor) = 0;
  virtual P<IMouseCursor> getMouseCursor() = 0;

  virtual void addDestructListener(IObjectDestructListener* listener) = 0;
  virtual void addDestructListenerOwned(IObjectDestructListener* listener) = 0;
  virtual bool removeDestructListener(IObjectDestructListener* listener) = 0;
  virtual void addDisplayLinkListener(IWindowDisplayLinkListener* listener) = 0;
  virtual void addDisplayLinkListenerOwned(IWindowDisplayLinkListener* listener) = 0;
  virtual bool removeDisplayLinkListener(IWindowDisplayLinkListener* listener) = 0;
  virtual P<IFrailEnum> getDisplayLinkListeners() = 0;

  // Re-creates the core window in the new system.
  virtual void setWindowSystem(IWindowSystem* system) = 0;
  virtual P<IWindowSystem> getExplicitWindowSystem() = 0;
  // The effective one; null before the first core window.
  virtual P<IWindowSystem> getWindowSystem() = 0;
  virtual void setChildWindowSystem(IWindowSystem* system) = 0;
  virtual P<IWindowSystem> getExplicitChildWindowSystem() = 0;
  virtual P<IWindowSystem> getChildWindowSystem() = 0;
  // The core window's extension object for the type; null without one.
  virtual P<IBase> getCoreExtension(const String& type) = 0;
  virtual P<IBase> getCoreExtensionByType(const std::type_info& type) = 0;
  // Made on first request; its changes reach the core window.
  virtual P<IObservableValueList> getProperties() = 0;
  // Null while none was made.
  virtual PC<IObservableValueList> getPropertiesConst() const = 0;

  virtual void addRectListener(IWindowRectListener* listener) = 0;
  virtual void addRectListenerOwned(IWindowRectListener* listener) = 0;
  virtual bool removeRectListener(IWindowRectListener* listener) = 0;
  virtual P<IFrailEnum> getRectListeners() = 0;
  virtual void addVisibilityListener(IWindowVisibilityListener* listener) = 0;
  virtual void addVisibilityListenerOwned(IWindowVisibilityListener* listener) = 0;
  virtual bool removeVisibilityListener(IWindowVisibilityListener* listener) = 0;
  virtual P<IFrailEnum> getVisibilityListeners() = 0;
  // The drop-target listener; counted only when owned.
  virtual void setDragDropListener(IDragDropTargetListener* listener) = 0;
  virtual void setDragDropListenerOwned(IDragDropTargetListener* listener) = 0;
  virtual PFrail<IDragDropTargetListener> getDragDropListener() = 0;
  virtual void setToolTip(const String& text) = 0;
  virtual String getToolTip() = 0;
  virtual void addKeyTrigger(IKeyTrigger* trigger) = 0;
  virtual void removeKeyTrigger(IKeyTrigger* trigger) = 0;
  virtual P<IEnum> getKeyTriggers() = 0;
  // The core window's key-trigger handling, then on to the parent.
  virtual void onKeyEvent(IKeyEvent* event) = 0;
  virtual void childFocusChanged(IWindow* child) = 0;
};

} // namespace veko::gui

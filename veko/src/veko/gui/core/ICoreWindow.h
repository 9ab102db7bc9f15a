#pragma once

#include <cstdint>
#include <typeinfo>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/CColor.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/layout/SSizeHint.h"
#include "veko/text/String.h"

namespace veko {
class IKeyTrigger;
class IValueList;
} // namespace veko

namespace veko::gui {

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
class IWindow;
class IWindowFocusListener;
class IWindowMenu;
class IWindowRectListener;

// The native counterpart of one toolkit window, made for it by a core-window
// factory of its window system and held by the window. Each operation is the
// native side of the window's operation of the same name. It reads the
// window's colours (and whether each is set) when it is made, and tells the
// listeners registered with it, the last registered first, with events whose
// source is the toolkit window.
class ICoreWindow : public virtual IBase {
public:
  virtual void setText(const String& text) = 0;
  // The native window's current text.
  virtual String getText() = 0;
  virtual void setAttachedObject(IBase* object) = 0;
  virtual void setForegroundColor(CColor color) = 0;
  virtual void resetForegroundColor() = 0;
  virtual bool getForegroundColor(CColor& out) = 0;
  virtual void setBackgroundColor(CColor color) = 0;
  virtual void resetBackgroundColor() = 0;
  virtual bool getBackgroundColor(CColor& out) = 0;
  virtual void setVisible(bool visible) = 0;
  // The visible style bit, whether or not the window is on screen.
  virtual bool hasVisibleStyle() = 0;
  virtual bool isVisible() = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() = 0;
  virtual void setFocus() = 0;
  virtual void setFocusChain(IFocusChain* chain) = 0;
  virtual void setPosition(const SPoint& position) = 0;
  virtual SPoint getPosition() = 0;
  virtual void setSize(const SSize& size) = 0;
  virtual SSize getSize() = 0;
  virtual void setRect(const CRect& rect) = 0;
  virtual CRect getRect() = 0;
  virtual CRect getClientRect() = 0;
  // The whole window's size for a client area of that size.
  virtual SSize clientToWindowSize(const SSize& size) = 0;
  // The whole window's size for a content of that size (controls add their
  // own borders).
  virtual SSize contentToWindowSize(const SSize& size) = 0;
  virtual SSize windowToClientSize(const SSize& size) = 0;
  // The content origin for the position; scrolled content moves it.
  virtual SPoint getScrollOffset(const SPoint& position) = 0;
  // The client area's top-left corner from the window rectangle's.
  virtual SPoint getClientOrigin() = 0;
  virtual void raise() = 0;
  virtual void setSizeHintFilter(int32_t kind, ISizeHintFilter* filter) = 0;
  virtual void setMouseCursor(IMouseCursor* cursor) = 0;

  virtual void addMouseCrossListener(IMouseCrossListener* listener) = 0;
  virtual void addMouseCrossListenerOwned(IMouseCrossListener* listener) = 0;
  virtual bool removeMouseCrossListener(IMouseCrossListener* listener) = 0;
  virtual void addMouseMoveListener(IMouseMoveListener* listener) = 0;
  virtual void addMouseMoveListenerOwned(IMouseMoveListener* listener) = 0;
  virtual bool removeMouseMoveListener(IMouseMoveListener* listener) = 0;
  virtual void addMouseDragListener(IMouseDragListener* listener) = 0;
  virtual void addMouseDragListenerOwned(IMouseDragListener* listener) = 0;
  virtual bool removeMouseDragListener(IMouseDragListener* listener) = 0;
  virtual void addMouseButtonListener(IMouseButtonListener* listener) = 0;
  virtual void addMouseButtonListenerOwned(IMouseButtonListener* listener) = 0;
  virtual bool removeMouseButtonListener(IMouseButtonListener* listener) = 0;

  // The back end's native views of the window and of its content area
  // (where children live).
  virtual PC<IBase> getNativeWindowConst() const = 0;
  virtual P<IBase> getNativeWindow() = 0;
  virtual PC<IBase> getNativeContentWindowConst() const = 0;
  virtual P<IBase> getNativeContentWindow() = 0;

  // Both flags of the stored hint become false.
  virtual void prepareLayout() = 0;
  virtual bool layoutPass(int32_t kind) = 0;
  virtual void finishLayout() = 0;
  // Moves to the position with the stored hint's size.
  virtual void placeAt(const SPoint& position) = 0;
  virtual void setSizeHint(const SSizeHint& hint) = 0;
  virtual SSizeHint getSizeHint() = 0;
  virtual SSizeHint computeSizeHint(int32_t kind) = 0;
  virtual bool isLayoutFixed() = 0;
  virtual void fitSize(SSize& size) = 0;

  // rect null: the whole window, children included. redraw is invalidate
  // then update.
  virtual void redraw(const CRect* rect, bool flag) = 0;
  virtual void invalidate(const CRect* rect, bool flag) = 0;
  virtual void update() = 0;
  virtual void setFont(IFont* font) = 0;
  virtual P<IFont> getFont() = 0;
  virtual P<IFont> getDefaultFont() = 0;
  // One line in the font (the window's current font when null); the flag
  // and the limit are ignored.
  virtual SSize measureText(const String& text, IFont* font, bool flag, int32_t limit) = 0;

  virtual void addFileDropListener(IFileDropListener* listener) = 0;
  virtual void addFileDropListenerOwned(IFileDropListener* listener) = 0;
  virtual bool removeFileDropListener(IFileDropListener* listener) = 0;
  virtual void setAcceptFiles(bool accept) = 0;
  virtual void addFocusListener(IWindowFocusListener* listener) = 0;
  virtual void addFocusListenerOwned(IWindowFocusListener* listener) = 0;
  virtual bool removeFocusListener(IWindowFocusListener* listener) = 0;

  // Around IWindow::setMenu, with the new menu (null removes the menu bar).
  virtual void onMenuChanging(IWindowMenu* newMenu) = 0;
  virtual void onMenuChanged(IWindowMenu* newMenu) = 0;
  // Extension objects of the back end; null when it has none.
  virtual P<IBase> getCoreExtension(const String& type) = 0;
  virtual P<IBase> getCoreExtension(const std::type_info& type) = 0;

  // Changes of the toolkit window's property list.
  virtual void onPropertyAdded(const String& name) = 0;
  virtual void onPropertyChanged(const String& name) = 0;
  virtual void onPropertyRemoved(const String& name) = 0;
  virtual void onPropertiesCleared() = 0;

  virtual void addRectListener(IWindowRectListener* listener) = 0;
  virtual void addRectListenerOwned(IWindowRectListener* listener) = 0;
  virtual bool removeRectListener(IWindowRectListener* listener) = 0;
  virtual void setDragDropListener(IDragDropTargetListener* listener) = 0;
  virtual void setDragDropListenerOwned(IDragDropTargetListener* listener) = 0;
  virtual void setToolTip(const String& text) = 0;
  virtual void addKeyTrigger(IKeyTrigger* trigger) = 0;
  virtual void removeKeyTrigger(IKeyTrigger* trigger) = 0;
  // Key down reaches the key-trigger manager as a press, key up as a
  // release; then the parent window's onKeyEvent.
  virtual void onKeyEvent(IKeyEvent* event) = 0;
  // Resets the key-trigger state, then tells the parent window.
  virtual void childFocusChanged(IWindow* child) = 0;
  virtual void setSkin(int32_t skin) = 0;
};

} // namespace veko::gui

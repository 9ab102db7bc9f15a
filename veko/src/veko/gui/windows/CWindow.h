/*
 * Joins three roles in one object: a window in a parent-child tree, the layout group its children
 * sit in, and the listener of its own property list. The fields hold the state, so getters can
 * answer without a core window and the state outlasts one. A derived window's createOwnCoreWindow
 * stores its result with setCoreWindow; createCoreWindow then runs onCoreWindowCreated, and
 * destroyCoreWindow runs onCoreWindowDestroying before releaseCoreWindow. An override that reads
 * state back must do so before the base version drops the core window.
 */
#pragma once

#include "veko/base/IObjectDestructListener.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CObjectList.h"
#include "veko/containers/IObservableValueList.h"
#include "veko/containers/TFrailArray.h"
#include "veko/gui/core/ICoreWindow.h"
#include "veko/gui/events/IDragDropTargetListener.h"
#include "veko/gui/events/IFileDropListener.h"
#include "veko/gui/events/IMouseListeners.h"
#include "veko/gui/events/IWindowListeners.h"
#include "veko/gui/layout/CLayoutGroup.h"
#include "veko/gui/windows/IWindow.h"
#include "veko/gui/windows/IWindowParts.h"
#include "veko/gui/windows/SWindowParams.h"
#include "veko/threads/IKeyTrigger.h"

namespace veko::gui {

// The platform-independent toolkit window (see IWindow). Abstract: a derived
// window makes its own core window (createOwnCoreWindow) through a factory
// of its window system. A child's core window only ever exists below its
// parent's; top-level windows replace createCoreWindow.
class CWindow : public CLayoutGroup, public virtual IWindow, public virtual IValueListListener {
public:
  // Takes the explicit window system and the start values of visible and enabled from params. No
  // core window is made here, since that needs a parent and a finished derived class.
  explicit CWindow(const SWindowParams& params);
  ~CWindow() override;

  // CLayoutGroup's own operations, over the core window.
  SSizeHint toContentSizeHint(const SSizeHint& hint) override;
  SSizeHint toOuterSizeHint(const SSizeHint& hint) override;
  // Gives the position back unchanged while there is no core window.
  SPoint getScrollOffset(const SPoint& position) override;
  // Tells the destruct listeners, takes the children, the parent, the menu
  // and the layout items away; once.
  void dispose() override;

  // The construction values handed to core-window factories; an empty list
  // is made on the first request when there were none.
  virtual P<IValueList> getConstructionValues();
  // Sets the layout data when given and the text, then joins the parent
  // (in group, or the parent's own group when null).
  virtual void initWindow(const String& text, IWindow* parent, ILayoutGroup* group, IBase* layoutData);

  // IWindow
  void setText(const String& text) override;
  String getText() override;
  void setAttachedObject(IBase* object) override;
  P<IBase> getAttachedObject() override;
  void setForegroundColor(CColor color) override;
  void resetForegroundColor() override;
  bool getForegroundColor(CColor& out) override;
  void setBackgroundColor(CColor color) override;
  void resetBackgroundColor() override;
  bool getBackgroundColor(CColor& out) override;
  void setVisible(bool visible) override;
  bool isVisible() override;
  // isVisible gives the requested state; this one also needs a core window that reports itself
  // visible.
  bool isShown() override;
  // Walks up to the nearest frame window; for a frame itself it is just getRect.
  CRect getRectInFrame() override;
  void setEnabled(bool enabled) override;
  bool isEnabled() override;
  // Has no effect without a core window, and the wish is not remembered for later.
  void setFocus() override;
  bool hasFocus() override;
  void setSkin(int32_t skin) override;
  // Throws CInvalidArgError for a kind outside 0 to SizeHintKindCount - 1, as do getSizeHintFilter
  // and computeSizeHint.
  void setSizeHintFilter(int32_t kind, ISizeHintFilter* filter) override;
  P<ISizeHintFilter> getSizeHintFilter(int32_t kind) override;
  void setFocusChain(IFocusChain* chain) override;
  P<IFocusChain> getFocusChain() override;
  P<IWindow> getFirstFocusWindow() override;
  P<IWindow> getNextFocusWindow() override;
  P<IWindow> getLastFocusWindow() override;
  P<IWindow> getPreviousFocusWindow() override;
  CRect getClientRect() override;
  SSize clientToWindowSize(const SSize& size) override;
  SSize contentToWindowSize(const SSize& size) override;
  SSize windowToClientSize(const SSize& size) override;
  SPoint getClientOrigin() override;
  void addMouseCrossListener(IMouseCrossListener* listener) override;
  void addMouseCrossListenerOwned(IMouseCrossListener* listener) override;
  bool removeMouseCrossListener(IMouseCrossListener* listener) override;
  P<IFrailEnum> getMouseCrossListeners() override;
  void addMouseMoveListener(IMouseMoveListener* listener) override;
  void addMouseMoveListenerOwned(IMouseMoveListener* listener) override;
  bool removeMouseMoveListener(IMouseMoveListener* listener) override;
  P<IFrailEnum> getMouseMoveListeners() override;
  void addMouseButtonListener(IMouseButtonListener* listener) override;
  void addMouseButtonListenerOwned(IMouseButtonListener* listener) override;
  bool removeMouseButtonListener(IMouseButtonListener* listener) override;
  P<IFrailEnum> getMouseButtonListeners() override;
  void addMouseDragListener(IMouseDragListener* listener) override;
  void addMouseDragListenerOwned(IMouseDragListener* listener) override;
  bool removeMouseDragListener(IMouseDragListener* listener) override;
  P<IFrailEnum> getMouseDragListeners() override;
  CObjectList& getHandlerListA() override;
  CObjectList& getHandlerListB() override;
  P<IBase> getNativeWindow() override;
  PC<IBase> getNativeWindowConst() const override;
  P<IBase> getNativeContentWindow() override;
  PC<IBase> getNativeContentWindowConst() const override;
  bool hasCoreWindow() override;
  void destroyCoreWindow() override;
  void createCoreWindow() override;
  // Here the same as destroyCoreWindow; a derived window can give it another meaning.
  void unlinkCoreWindow() override;
  void recreateCoreWindowIfNeeded() override;
  P<ICoreWindow> getCoreWindow() override;
  // Takes the child from another parent if needed, and makes its core window when this window has
  // one. A null group means this window's own; child must not be null.
  void addChildWindow(IWindow* child, ILayoutGroup* group) override;
  bool removeChildWindow(IWindow* child) override;
  void removeAllChildWindows() override;
  PC<IWindow> findChildWindowConst(const String& name, bool recursive) const override;
  P<IWindow> findChildWindow(const String& name, bool recursive) override;
  P<IEnum> getChildWindows() override;
  P<IConstEnum> getChildWindowsConst() const override;
  P<IEnum> getZOrderedChildWindows() override;
  P<IConstEnum> getZOrderedChildWindowsConst() const override;
  P<IEnum> getZOrderedChildWindowsReverse() override;
  P<IConstEnum> getZOrderedChildWindowsReverseConst() const override;
  P<IWindow> getParentWindow() override;
  PC<IWindow> getParentWindowConst() const override;
  // Leaves the layout group as well as the parent, and loses the core window with it.
  void detachFromParent() override;
  // Called by the parent's addChildWindow once the child is listed. Calling it alone sets the
  // pointer without entering the child in the parent's lists.
  void setParentWindow(IWindow* parent) override;
  // The counterpart, called by removeChildWindow; it acts only when parent is the current one.
  void clearParentWindow(IWindow* parent) override;
  void raiseChildWindow(IWindow* child) override;
  void redraw(const CRect* rect, bool flag) override;
  void invalidate(const CRect* rect, bool flag) override;
  void update() override;
  void setFont(IFont* font) override;
  P<IFont> getFont() override;
  P<IFont> getDefaultFont() override;
  SSize measureText(const String& text, IFont* font, bool flag, int32_t limit) override;
  void setUserData(IBase* object) override;
  P<IBase> getUserData() override;
  void addFileDropListener(IFileDropListener* listener) override;
  void addFileDropListenerOwned(IFileDropListener* listener) override;
  bool removeFileDropListener(IFileDropListener* listener) override;
  P<IFrailEnum> getFileDropListeners() override;
  void setAcceptFiles(bool accept) override;
  bool isAcceptingFiles() override;
  void onFocusChanged(bool focused) override;
  void addFocusListener(IWindowFocusListener* listener) override;
  void addFocusListenerOwned(IWindowFocusListener* listener) override;
  bool removeFocusListener(IWindowFocusListener* listener) override;
  P<IFrailEnum> getFocusListeners() override;
  // The old menu is detached before the new one is attached; null just removes it.
  void setMenu(IWindowMenu* menu) override;
  P<IWindowMenu> getMenu() override;
  PC<IWindowMenu> getMenuConst() const override;
  void setMouseCursor(IMouseCursor* cursor) override;
  P<IMouseCursor> getMouseCursor() override;
  void addDestructListener(IObjectDestructListener* listener) override;
  void addDestructListenerOwned(IObjectDestructListener* listener) override;
  bool removeDestructListener(IObjectDestructListener* listener) override;
  void addDisplayLinkListener(IWindowDisplayLinkListener* listener) override;
  void addDisplayLinkListenerOwned(IWindowDisplayLinkListener* listener) override;
  bool removeDisplayLinkListener(IWindowDisplayLinkListener* listener) override;
  P<IFrailEnum> getDisplayLinkListeners() override;
  void setWindowSystem(IWindowSystem* system) override;
  P<IWindowSystem> getExplicitWindowSystem() override;
  P<IWindowSystem> getWindowSystem() override;
  // Rebuilds the core windows of children that have no explicit system of their own; null makes
  // them follow this window's system again.
  void setChildWindowSystem(IWindowSystem* system) override;
  P<IWindowSystem> getExplicitChildWindowSystem() override;
  P<IWindowSystem> getChildWindowSystem() override;
  P<IBase> getCoreExtension(const String& type) override;
  P<IBase> getCoreExtensionByType(const std::type_info& type) override;
  // Makes the list on the first call; getPropertiesConst gives null until then.
  P<IObservableValueList> getProperties() override;
  PC<IObservableValueList> getPropertiesConst() const override;
  void addRectListener(IWindowRectListener* listener) override;
  void addRectListenerOwned(IWindowRectListener* listener) override;
  bool removeRectListener(IWindowRectListener* listener) override;
  P<IFrailEnum> getRectListeners() override;
  void addVisibilityListener(IWindowVisibilityListener* listener) override;
  void addVisibilityListenerOwned(IWindowVisibilityListener* listener) override;
  bool removeVisibilityListener(IWindowVisibilityListener* listener) override;
  P<IFrailEnum> getVisibilityListeners() override;
  // Takes no reference, so the caller must keep the listener alive while it is set. The Owned
  // version holds one and releases it when the listener is replaced or the window destroyed.
  void setDragDropListener(IDragDropTargetListener* listener) override;
  void setDragDropListenerOwned(IDragDropTargetListener* listener) override;
  PFrail<IDragDropTargetListener> getDragDropListener() override;
  void setToolTip(const String& text) override;
  String getToolTip() override;
  void addKeyTrigger(IKeyTrigger* trigger) override;
  void removeKeyTrigger(IKeyTrigger* trigger) override;
  P<IEnum> getKeyTriggers() override;
  void onKeyEvent(IKeyEvent* event) override;
  void childFocusChanged(IWindow* child) override;

  // The layout item's operations, with the core window taking part.
  void setPosition(const SPoint& position) override;
  SPoint getPosition() override;
  void setSize(const SSize& size) override;
  SSize getSize() override;
  void setRect(const CRect& rect) override;
  CRect getRect() override;
  void prepareLayout() override;
  bool layoutPass(int32_t kind) override;
  void finishLayout() override;
  // Unlike setPosition, setSize and setRect, tells the rect listeners only when the rectangle
  // really changed.
  void placeAt(const SPoint& position) override;
  void setSizeHint(const SSizeHint& hint) override;
  SSizeHint getSizeHint() override;
  // Combines the group's hint with the core window's, then lets the filter for that kind change
  // it.
  SSizeHint computeSizeHint(int32_t kind) override;
  bool isLayoutFixed() override;
  void fitSize(SSize& size) override;
  void raise() override;
  void setLayout(ILayout* layout) override;

  // IValueListListener: changes of the window's own property list reach
  // the core window.
  void onValueChanged(IObservableValueList* list, const String& name) override;
  void onValueAdded(IObservableValueList* list, const String& name) override;
  void onValueRemoved(IObservableValueList* list, const String& name) override;
  void onListCleared(IObservableValueList* list) override;

protected:
  // Children's core windows (last child first), the menu, then the
  // display-link listeners.
  virtual void onCoreWindowCreated();
  // The display-link listeners, children's core windows (last child
  // first), then the menu.
  virtual void onCoreWindowDestroying();
  // Makes the core window through the effective window system and stores
  // it with setCoreWindow.
  virtual void createOwnCoreWindow() = 0;
  // Fetches the text back, then drops the core window.
  virtual void releaseCoreWindow();

  // Only stores the pointer. Children, menu and listeners follow in onCoreWindowCreated, which
  // createCoreWindow calls afterwards, so createOwnCoreWindow need not start them.
  void setCoreWindow(const P<ICoreWindow>& core) { coreWindow = core; }
  // Null while there is no core window. The pointer is borrowed and must not be kept across
  // destroyCoreWindow.
  ICoreWindow* core() const { return coreWindow.get(); }
  // The effective window systems, resolved when the core window is made.
  void resolveWindowSystems(IWindowSystem* system);
  // The record's construction values as given (null when none).
  const P<IValueList>& getStoredConstructionValues() const { return constructionValues; }
  // Changes the flag alone: neither the core window nor the visibility listeners hear of it, as
  // they would through setVisible.
  void setVisibleFlag(bool value) { visible = value; }
  // For derived windows that change the rectangle without going through this class's setters.
  void tellRectListeners();
  IWindow* asWindow() { return this; }

private:
  // Registers with the list and, when it exists, the core window first.
  template <class T>
  void addListener(TFrailArray<T>& list, T* listener, bool owned, void (ICoreWindow::*add)(T*),
                   void (ICoreWindow::*addOwned)(T*));
  // Removes from the core window and the list; the result tells whether the list had it.
  template <class T>
  bool removeListener(TFrailArray<T>& list, T* listener, bool (ICoreWindow::*remove)(T*));
  void releaseDragDropListener();
  int32_t checkKind(int32_t kind, const char* method) const;

  // May be behind the core window's text while one exists; getText and releaseCoreWindow bring it
  // up to date.
  String text;
  // Passed on to the core window when set, unlike userData, which stays in this class.
  P<IBase> attachedObject;
  bool visible = true;
  bool enabled = true;
  // A plain pointer, so a child does not keep its parent alive. clearParentWindow and
  // detachFromParent set it to null.
  IWindow* parentWindow = nullptr;
  // Null outside the span between createOwnCoreWindow and releaseCoreWindow, so each use checks it
  // first.
  P<ICoreWindow> coreWindow;
  // In the order the children were added, which findChildWindow follows.
  P<IArray> childWindows = CArray::create(10);
  // The same windows as childWindows, but with the topmost last; raising a child reorders only
  // this list.
  P<IArray> zOrder = CArray::create(10);
  TFrailArray<IMouseCrossListener> mouseCrossListeners;
  TFrailArray<IMouseMoveListener> mouseMoveListeners;
  TFrailArray<IMouseButtonListener> mouseButtonListeners;
  TFrailArray<IMouseDragListener> mouseDragListeners;
  TFrailArray<IFileDropListener> fileDropListeners;
  TFrailArray<IWindowFocusListener> focusListeners;
  TFrailArray<IWindowRectListener> rectListeners;
  TFrailArray<IWindowVisibilityListener> visibilityListeners;
  TFrailArray<IWindowDisplayLinkListener> displayLinkListeners;
  TFrailArray<IObjectDestructListener> destructListeners;
  bool acceptFiles = false;
  CColor foregroundColor;
  // A separate flag, because the colour field keeps its last value after a reset and cannot show
  // by itself that none is set.
  bool foregroundColorUnset = true;
  CColor backgroundColor;
  bool backgroundColorUnset = true;
  // Written only by onFocusChanged, so it follows what was reported and not what setFocus asked
  // for.
  bool focused = false;
  P<IFont> font;
  // The system in effect, set by resolveWindowSystems. It keeps its value after the core window is
  // gone and is resolved anew for the next one.
  P<IWindowSystem> windowSystem;
  // Null means that the parent's child window system is used when the core window is made.
  P<IWindowSystem> explicitWindowSystem;
  // What children without an explicit system use: the explicit child system if set, else
  // windowSystem.
  P<IWindowSystem> childWindowSystem;
  P<IWindowSystem> explicitChildWindowSystem;
  // A private clone of the values given at construction, or null when there were none and
  // getConstructionValues has not been called.
  P<IValueList> constructionValues;
  P<IBase> userData;
  P<IFocusChain> focusChain;
  P<IWindowMenu> menu;
  // Set at the start of dispose, so the teardown runs once even when called again from within it
  // or from the destructor.
  bool disposed = false;
  P<IObservableValueList> properties;
  // One slot for each kind, indexed by it; an empty slot leaves the computed hint as it is.
  P<ISizeHintFilter> sizeHintFilters[SizeHintKindCount];
  CObjectList mouseWheelHandlers;
  CObjectList keyHandlers;
  P<IMouseCursor> mouseCursor;
  // A plain pointer whose reference is counted by hand, because it is held only in the owned case.
  IDragDropTargetListener* dragDropListener = nullptr;
  // Says whether releaseDragDropListener must give up a reference. The starting value has no
  // effect, since a null listener is never released.
  bool dragDropListenerOwned = true;
  String toolTip;
  // Kept here as well as in the core window, so the triggers can be listed without one.
  P<IArray> keyTriggers = CArray::create(10);
};

} // namespace veko::gui

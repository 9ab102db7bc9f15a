/*
 * Keeps a window's state, children, listeners and layout part in toolkit objects and mirrors them
 * to a core window that may come and go. A typical setter passes the value to the core window when
 * there is one and stores its own copy either way. Core windows grow from the top down:
 * createCoreWindow needs the parent's, then has the children make theirs, while destroyCoreWindow
 * takes the children's down before its own. Children join through addChildWindow and leave through
 * removeChildWindow, which call back into the child's setParentWindow and clearParentWindow so
 * that both ends of the link change together.
 */
#include "veko/gui/windows/CWindow.h"

#include <algorithm>

#include "veko/base/Cast.h"
#include "veko/containers/CObservableValueList.h"
#include "veko/containers/CValueList.h"
#include "veko/errors/CException.h"
#include "veko/gui/draw/IFont.h"
#include "veko/gui/draw/IMouseCursor.h"
#include "veko/gui/system/IWindowSystem.h"
#include "veko/gui/windows/IFrameWindow.h"

namespace veko::gui {

namespace {

// Gives null when the entry is not a window. The pointer is borrowed from the list, so a caller
// about to run code that may change the list holds it in a P first.
IWindow* windowAt(IArray& list, int32_t index) { return castTo<IWindow>(list.getAt(index)); }

bool isFrame(IWindow* window) { return castTo<IFrameWindow>(window) != nullptr; }

} // namespace

// The two flags go straight into the fields, not through setVisible and setEnabled, since there is
// no core window or listener to tell yet. A missing key counts as true, and so does a missing
// property list.
CWindow::CWindow(const SWindowParams& params) : CLayoutGroup(nullptr, nullptr, nullptr), explicitWindowSystem(params.windowSystem) {
  if (params.properties) {
    if (!params.properties->getBool(String::fromLiteral("visible"), true)) visible = false;
    if (!params.properties->getBool(String::fromLiteral("enabled"), true)) enabled = false;
    // A clone, so later changes to the caller's list do not reach the core-window factories.
    constructionValues = params.properties->clone();
  }
}

// dispose returns at once when it has already run. The property list is handed out by
// getProperties and may outlive the window, so the window must take itself off its listeners here.
CWindow::~CWindow() {
  dispose();
  if (properties) properties->removeListener(this);
  releaseDragDropListener();
}

// The owned flag picks which core-window method is called and how the list holds the listener, so
// both sides agree on ownership. Without a core window the listener goes into the list alone.
template <class T>
void CWindow::addListener(TFrailArray<T>& list, T* listener, bool owned, void (ICoreWindow::*add)(T*),
                          void (ICoreWindow::*addOwned)(T*)) {
  if (coreWindow) (coreWindow.get()->*(owned ? addOwned : add))(listener);
  list.add(listener, owned);
}

// The result is the list's answer; what the core window says about the listener is ignored.
template <class T>
bool CWindow::removeListener(TFrailArray<T>& list, T* listener, bool (ICoreWindow::*remove)(T*)) {
  if (coreWindow) (coreWindow.get()->*remove)(listener);
  return list.remove(listener);
}

// Valid kinds run from 0 to SizeHintKindCount - 1. The kind is returned so that the check can
// stand inside an index expression and throw before the filter array is touched.
int32_t CWindow::checkKind(int32_t kind, const char* method) const {
  if (kind < 0 || kind >= SizeHintKindCount) {
    throw CInvalidArgError(String::fromLatin1("kind"), String::fromLatin1(method));
  }
  return kind;
}

void CWindow::tellRectListeners() {
  tellNewestFirst(rectListeners, [this](IWindowRectListener* l) { l->onRectChanged(this); });
}

// Layout-group operations over the core window.

SSizeHint CWindow::toContentSizeHint(const SSizeHint& hint) {
  // Only the size is converted; the two flags pass through as they are. Without a core window
  // windowToClientSize changes nothing, so the hint comes back equal.
  SSize s = windowToClientSize({hint.width, hint.height});
  return {s.width, s.height, hint.horizontalFlag, hint.verticalFlag};
}

SSizeHint CWindow::toOuterSizeHint(const SSizeHint& hint) {
  SSize s = clientToWindowSize({hint.width, hint.height});
  return {s.width, s.height, hint.horizontalFlag, hint.verticalFlag};
}

SPoint CWindow::getScrollOffset(const SPoint& position) {
  return coreWindow ? coreWindow->getScrollOffset(position) : position;
}

void CWindow::dispose() {
  // The flag is set before anything else runs, so a listener or child that calls dispose again
  // during the teardown returns here.
  if (disposed) return;
  disposed = true;
  IBase* self = static_cast<IWindow*>(this);
  // Leaving the parent can drop a reference to this window; keep holds it until the layout group
  // has been disposed too.
  P<IBase> keep(self);
  // The listeners are told first, while children, parent and menu are still in place for them to
  // look at.
  tellNewestFirst(destructListeners, [self](IObjectDestructListener* l) { l->onObjectDestruct(self); });
  removeAllChildWindows();
  detachFromParent();
  setMenu(nullptr);
  CLayoutGroup::dispose();
}

// The empty list is stored, so later calls return the same object and values put into it stay.
P<IValueList> CWindow::getConstructionValues() {
  if (!constructionValues) constructionValues = makeP<CValueList>();
  return constructionValues;
}

// Core window life.

void CWindow::resolveWindowSystems(IWindowSystem* system) {
  windowSystem = system;
  // Children without an explicit system of their own read this value when they make their core
  // windows, so it must be settled before onCoreWindowCreated reaches them.
  childWindowSystem = explicitChildWindowSystem ? explicitChildWindowSystem : windowSystem;
}

// Does nothing when a core window exists or the parent has none yet; in the second case the
// parent's onCoreWindowCreated calls again later.
void CWindow::createCoreWindow() {
  if (coreWindow) return;
  if (!parentWindow || !parentWindow->hasCoreWindow()) return;
  // An explicit system wins over the one the parent offers its children. It is resolved anew on
  // each creation, so a change made while there was no core window takes effect here.
  resolveWindowSystems(explicitWindowSystem ? explicitWindowSystem.get() : parentWindow->getChildWindowSystem().get());
  // The core window must be stored before the next call, because the children ask this window's
  // hasCoreWindow before they make their own.
  createOwnCoreWindow();
  onCoreWindowCreated();
}

// The hooks run while the core window still exists, so children and listeners can still use it;
// only then is it released.
void CWindow::destroyCoreWindow() {
  if (!coreWindow) return;
  onCoreWindowDestroying();
  releaseCoreWindow();
}

void CWindow::unlinkCoreWindow() { destroyCoreWindow(); }

// Called by the parent when its child window system changes. A window running on its explicit
// system is not affected and keeps its core window; one that inherited its system is rebuilt on
// the new one.
void CWindow::recreateCoreWindowIfNeeded() {
  if (!coreWindow || windowSystem == explicitWindowSystem) return;
  destroyCoreWindow();
  createCoreWindow();
}

void CWindow::onCoreWindowCreated() {
  for (int32_t i = childWindows->getCount() - 1; i >= 0; --i) {
    // A child's creation may run code that removes windows, so the count is checked again. With
    // three children, if handling index 2 leaves only one, index 1 is skipped and index 0 is still
    // handled.
    if (i >= childWindows->getCount()) continue;
    P<IWindow> child = windowAt(*childWindows, i);
    if (child) child->createCoreWindow();
  }
  if (menu) menu->onCoreWindowCreated();
  tellNewestFirst(displayLinkListeners, [this](IWindowDisplayLinkListener* l) { l->onDisplayLinked(this); });
}

void CWindow::onCoreWindowDestroying() {
  tellNewestFirst(displayLinkListeners, [this](IWindowDisplayLinkListener* l) { l->onDisplayUnlinked(this); });
  for (int32_t i = childWindows->getCount() - 1; i >= 0; --i) {
    // Same guard as on creation: a listener or child may have shrunk the list since the loop
    // began.
    if (i >= childWindows->getCount()) continue;
    P<IWindow> child = windowAt(*childWindows, i);
    if (child) child->destroyCoreWindow();
  }
  if (menu) menu->onCoreWindowDestroying();
}

// The null check matters because a hook run by destroyCoreWindow may already have released it. The
// text is taken back because the core window's copy may be newer than the field.
void CWindow::releaseCoreWindow() {
  if (!coreWindow) return;
  text = coreWindow->getText();
  coreWindow = nullptr;
}

bool CWindow::hasCoreWindow() { return coreWindow != nullptr; }
P<ICoreWindow> CWindow::getCoreWindow() { return coreWindow; }

P<IBase> CWindow::getNativeWindow() { return coreWindow ? coreWindow->getNativeWindow() : nullptr; }
PC<IBase> CWindow::getNativeWindowConst() const { return coreWindow ? coreWindow->getNativeWindowConst() : nullptr; }
P<IBase> CWindow::getNativeContentWindow() { return coreWindow ? coreWindow->getNativeContentWindow() : nullptr; }
PC<IBase> CWindow::getNativeContentWindowConst() const {
  return coreWindow ? coreWindow->getNativeContentWindowConst() : nullptr;
}

// Text, colours, state.

void CWindow::setText(const String& t) {
  if (coreWindow) coreWindow->setText(t);
  text = t;
}

// While a core window exists its text is the valid one; the field is refreshed on each read and
// answers alone afterwards.
String CWindow::getText() {
  if (coreWindow) text = coreWindow->getText();
  return text;
}

void CWindow::setAttachedObject(IBase* object) {
  if (coreWindow) coreWindow->setAttachedObject(object);
  attachedObject = object;
}

P<IBase> CWindow::getAttachedObject() { return attachedObject; }

void CWindow::setForegroundColor(CColor color) {
  if (coreWindow) coreWindow->setForegroundColor(color);
  foregroundColor = color;
  foregroundColorUnset = false;
}

// The old colour stays in the field; the flag alone makes getForegroundColor report that none is
// set.
void CWindow::resetForegroundColor() {
  if (coreWindow) coreWindow->resetForegroundColor();
  foregroundColorUnset = true;
}

// Leaves out untouched when it returns false, so a caller can fill in its own default beforehand.
bool CWindow::getForegroundColor(CColor& out) {
  if (foregroundColorUnset) return false;
  out = foregroundColor;
  return true;
}

void CWindow::setBackgroundColor(CColor color) {
  if (coreWindow) coreWindow->setBackgroundColor(color);
  backgroundColor = color;
  backgroundColorUnset = false;
}

void CWindow::resetBackgroundColor() {
  if (coreWindow) coreWindow->resetBackgroundColor();
  backgroundColorUnset = true;
}

bool CWindow::getBackgroundColor(CColor& out) {
  if (backgroundColorUnset) return false;
  out = backgroundColor;
  return true;
}

// Setting the present value again is a no-op and tells nobody. The field is updated before the
// listeners run, so isVisible gives them the new value.
void CWindow::setVisible(bool v) {
  if (v == visible) return;
  if (coreWindow) coreWindow->setVisible(v);
  visible = v;
  tellNewestFirst(visibilityListeners, [this](IWindowVisibilityListener* l) { l->onVisibilityChanged(this); });
}

bool CWindow::isVisible() { return visible; }
// Needs all three: this window's own flag, a core window, and that core window's own report of
// being visible.
bool CWindow::isShown() { return visible && coreWindow && coreWindow->isVisible(); }

CRect CWindow::getRectInFrame() {
  CRect result = getRect();
  if (isFrame(this)) return result;
  // Each ancestor adds its position and client origin, up to and including the frame. A window at
  // x 5 in a parent at x 10 with origin 0, inside a frame at x 100 with origin 4, gets 5 + 10 +
  // 104 = 119. The result is thus in the coordinates of the frame's own rectangle.
  for (P<IWindow> ancestor = getParentWindow(); ancestor; ancestor = ancestor->getParentWindow()) {
    SPoint origin = ancestor->getClientOrigin();
    SPoint position = ancestor->getPosition();
    result.x += origin.x + position.x;
    result.y += origin.y + position.y;
    if (isFrame(ancestor.get())) break;
  }
  return result;
}

void CWindow::setEnabled(bool e) {
  if (coreWindow) coreWindow->setEnabled(e);
  enabled = e;
}

bool CWindow::isEnabled() { return enabled; }

void CWindow::setFocus() {
  if (coreWindow) coreWindow->setFocus();
}

// Answers from the flag that onFocusChanged writes; setFocus alone does not change it.
bool CWindow::hasFocus() { return focused; }

// The skin is kept in the property list, not in a field, so it survives without a core window.
void CWindow::setSkin(int32_t skin) {
  getProperties()->setInt(String::fromLiteral("skin"), skin);
  if (coreWindow) coreWindow->setSkin(skin);
}

void CWindow::setSizeHintFilter(int32_t kind, ISizeHintFilter* filter) {
  // checkKind throws before the slot is written or the core window is told, so a bad kind changes
  // nothing.
  sizeHintFilters[checkKind(kind, "setSizeHintFilter")] = filter;
  if (coreWindow) coreWindow->setSizeHintFilter(kind, filter);
}

P<ISizeHintFilter> CWindow::getSizeHintFilter(int32_t kind) {
  return sizeHintFilters[checkKind(kind, "getSizeHintFilter")];
}

void CWindow::setFocusChain(IFocusChain* chain) {
  if (coreWindow) coreWindow->setFocusChain(chain);
  focusChain = chain;
}

P<IFocusChain> CWindow::getFocusChain() { return focusChain; }
// The chain decides the order and is given this window as the starting point; without a chain
// there is no focus neighbour.
P<IWindow> CWindow::getFirstFocusWindow() { return focusChain ? focusChain->getFirst(this) : nullptr; }
P<IWindow> CWindow::getNextFocusWindow() { return focusChain ? focusChain->getNext(this) : nullptr; }
P<IWindow> CWindow::getLastFocusWindow() { return focusChain ? focusChain->getLast(this) : nullptr; }
P<IWindow> CWindow::getPreviousFocusWindow() { return focusChain ? focusChain->getPrevious(this) : nullptr; }

CRect CWindow::getClientRect() {
  if (coreWindow) return coreWindow->getClientRect();
  // Without a core window there are no borders to subtract, so the client area is the whole size,
  // placed at 0, 0.
  SSize s = CLayoutGroup::getSize();
  return {0, 0, s.width, s.height};
}

// These conversions change nothing without a core window, so sizes computed then hold no border
// and must be asked for again once one exists.
SSize CWindow::clientToWindowSize(const SSize& s) { return coreWindow ? coreWindow->clientToWindowSize(s) : s; }
SSize CWindow::contentToWindowSize(const SSize& s) { return coreWindow ? coreWindow->contentToWindowSize(s) : s; }
SSize CWindow::windowToClientSize(const SSize& s) { return coreWindow ? coreWindow->windowToClientSize(s) : s; }
SPoint CWindow::getClientOrigin() { return coreWindow ? coreWindow->getClientOrigin() : SPoint{}; }

// Listener lists.

void CWindow::addMouseCrossListener(IMouseCrossListener* l) {
  addListener(mouseCrossListeners, l, false, &ICoreWindow::addMouseCrossListener, &ICoreWindow::addMouseCrossListenerOwned);
}
void CWindow::addMouseCrossListenerOwned(IMouseCrossListener* l) {
  addListener(mouseCrossListeners, l, true, &ICoreWindow::addMouseCrossListener, &ICoreWindow::addMouseCrossListenerOwned);
}
bool CWindow::removeMouseCrossListener(IMouseCrossListener* l) {
  return removeListener(mouseCrossListeners, l, &ICoreWindow::removeMouseCrossListener);
}
P<IFrailEnum> CWindow::getMouseCrossListeners() { return mouseCrossListeners.getEnum(); }

void CWindow::addMouseMoveListener(IMouseMoveListener* l) {
  addListener(mouseMoveListeners, l, false, &ICoreWindow::addMouseMoveListener, &ICoreWindow::addMouseMoveListenerOwned);
}
void CWindow::addMouseMoveListenerOwned(IMouseMoveListener* l) {
  addListener(mouseMoveListeners, l, true, &ICoreWindow::addMouseMoveListener, &ICoreWindow::addMouseMoveListenerOwned);
}
bool CWindow::removeMouseMoveListener(IMouseMoveListener* l) {
  return removeListener(mouseMoveListeners, l, &ICoreWindow::removeMouseMoveListener);
}
P<IFrailEnum> CWindow::getMouseMoveListeners() { return mouseMoveListeners.getEnum(); }

void CWindow::addMouseButtonListener(IMouseButtonListener* l) {
  addListener(mouseButtonListeners, l, false, &ICoreWindow::addMouseButtonListener,
              &ICoreWindow::addMouseButtonListenerOwned);
}
void CWindow::addMouseButtonListenerOwned(IMouseButtonListener* l) {
  addListener(mouseButtonListeners, l, true, &ICoreWindow::addMouseButtonListener,
              &ICoreWindow::addMouseButtonListenerOwned);
}
bool CWindow::removeMouseButtonListener(IMouseButtonListener* l) {
  return removeListener(mouseButtonListeners, l, &ICoreWindow::removeMouseButtonListener);
}
P<IFrailEnum> CWindow::getMouseButtonListeners() { return mouseButtonListeners.getEnum(); }

void CWindow::addMouseDragListener(IMouseDragListener* l) {
  addListener(mouseDragListeners, l, false, &ICoreWindow::addMouseDragListener, &ICoreWindow::addMouseDragListenerOwned);
}
void CWindow::addMouseDragListenerOwned(IMouseDragListener* l) {
  addListener(mouseDragListeners, l, true, &ICoreWindow::addMouseDragListener, &ICoreWindow::addMouseDragListenerOwned);
}
bool CWindow::removeMouseDragListener(IMouseDragListener* l) {
  return removeListener(mouseDragListeners, l, &ICoreWindow::removeMouseDragListener);
}
P<IFrailEnum> CWindow::getMouseDragListeners() { return mouseDragListeners.getEnum(); }

void CWindow::addFileDropListener(IFileDropListener* l) {
  addListener(fileDropListeners, l, false, &ICoreWindow::addFileDropListener, &ICoreWindow::addFileDropListenerOwned);
}
void CWindow::addFileDropListenerOwned(IFileDropListener* l) {
  addListener(fileDropListeners, l, true, &ICoreWindow::addFileDropListener, &ICoreWindow::addFileDropListenerOwned);
}
bool CWindow::removeFileDropListener(IFileDropListener* l) {
  return removeListener(fileDropListeners, l, &ICoreWindow::removeFileDropListener);
}
P<IFrailEnum> CWindow::getFileDropListeners() { return fileDropListeners.getEnum(); }

void CWindow::addFocusListener(IWindowFocusListener* l) {
  addListener(focusListeners, l, false, &ICoreWindow::addFocusListener, &ICoreWindow::addFocusListenerOwned);
}
void CWindow::addFocusListenerOwned(IWindowFocusListener* l) {
  addListener(focusListeners, l, true, &ICoreWindow::addFocusListener, &ICoreWindow::addFocusListenerOwned);
}
bool CWindow::removeFocusListener(IWindowFocusListener* l) {
  return removeListener(focusListeners, l, &ICoreWindow::removeFocusListener);
}
P<IFrailEnum> CWindow::getFocusListeners() { return focusListeners.getEnum(); }

void CWindow::addRectListener(IWindowRectListener* l) {
  addListener(rectListeners, l, false, &ICoreWindow::addRectListener, &ICoreWindow::addRectListenerOwned);
}
void CWindow::addRectListenerOwned(IWindowRectListener* l) {
  addListener(rectListeners, l, true, &ICoreWindow::addRectListener, &ICoreWindow::addRectListenerOwned);
}
bool CWindow::removeRectListener(IWindowRectListener* l) {
  return removeListener(rectListeners, l, &ICoreWindow::removeRectListener);
}
P<IFrailEnum> CWindow::getRectListeners() { return rectListeners.getEnum(); }

// Visibility, display-link and destruct listeners stay in this window's lists and are not passed
// to the core window, because setVisible, the core-window hooks and dispose tell them.
void CWindow::addVisibilityListener(IWindowVisibilityListener* l) { visibilityListeners.add(l, false); }
void CWindow::addVisibilityListenerOwned(IWindowVisibilityListener* l) { visibilityListeners.add(l, true); }
bool CWindow::removeVisibilityListener(IWindowVisibilityListener* l) { return visibilityListeners.remove(l); }
P<IFrailEnum> CWindow::getVisibilityListeners() { return visibilityListeners.getEnum(); }

void CWindow::addDisplayLinkListener(IWindowDisplayLinkListener* l) { displayLinkListeners.add(l, false); }
void CWindow::addDisplayLinkListenerOwned(IWindowDisplayLinkListener* l) { displayLinkListeners.add(l, true); }
bool CWindow::removeDisplayLinkListener(IWindowDisplayLinkListener* l) { return displayLinkListeners.remove(l); }
P<IFrailEnum> CWindow::getDisplayLinkListeners() { return displayLinkListeners.getEnum(); }

void CWindow::addDestructListener(IObjectDestructListener* l) { destructListeners.add(l, false); }
void CWindow::addDestructListenerOwned(IObjectDestructListener* l) { destructListeners.add(l, true); }
bool CWindow::removeDestructListener(IObjectDestructListener* l) { return destructListeners.remove(l); }

// The list itself is handed out by reference, so callers change it in place and the core window
// gets no call about it.
CObjectList& CWindow::getHandlerListA() { return mouseWheelHandlers; }
CObjectList& CWindow::getHandlerListB() { return keyHandlers; }

// Children and parent.

void CWindow::initWindow(const String& t, IWindow* parent, ILayoutGroup* group, IBase* layoutData) {
  // Joining the parent comes last because it can make the core window at once; layout data and
  // text are then already in place.
  if (layoutData) setLayoutData(layoutData);
  setText(t);
  if (parent) parent->addChildWindow(this, group);
}

void CWindow::addChildWindow(IWindow* child, ILayoutGroup* group) {
  // Holds the child while it is between parents, when the old parent has let go and the new lists
  // do not have it yet.
  P<IWindow> keep(child);
  // Leaving another parent takes the child out of its old layout group;
  // done first, so the new group keeps it.
  P<IWindow> previous = child->getParentWindow();
  if (previous && previous.get() != static_cast<IWindow*>(this)) child->detachFromParent();
  // The window is a layout group itself, so without an explicit group the child is laid out
  // directly by this window.
  ILayoutGroup* into = group ? group : static_cast<ILayoutGroup*>(this);
  childWindows->add(child);
  zOrder->add(child);
  into->addItem(child, nullptr);
  // Last, because it creates the child's core window when this window has one; by then the child
  // is in both lists and in its group.
  child->setParentWindow(this);
}

// Returns false for null and for a window that is not a direct child, without changing anything.
bool CWindow::removeChildWindow(IWindow* child) {
  if (!child || !childWindows->contains(child)) return false;
  P<IWindow> keep(child);
  // Fetched before the links are cut. It may be null when the child has already left its group, as
  // in detachFromParent, and then the group step is skipped.
  P<ILayoutGroup> group = child->getParentGroup();
  // Takes down the child's core window while the child is still listed here.
  child->clearParentWindow(this);
  if (group) group->removeItem(child);
  childWindows->remove(child);
  zOrder->remove(child);
  return true;
}

void CWindow::removeAllChildWindows() {
  while (childWindows->getCount() > 0) {
    P<IWindow> first = windowAt(*childWindows, 0);
    // An entry that is not a window or could not be removed the normal way is dropped directly;
    // otherwise index 0 would never go and the loop would not end.
    if (!first || !removeChildWindow(first.get())) childWindows->removeAt(0);
  }
  zOrder->removeAll();
}

PC<IWindow> CWindow::findChildWindowConst(const String& name, bool recursive) const {
  // The search itself changes nothing here, so the cast only serves to share the non-const
  // version.
  return const_cast<CWindow*>(this)->findChildWindow(name, recursive).get();
}

// Direct children are compared first and deeper levels searched afterwards, so a direct child wins
// over a grandchild of the same name. Among equals at one level the one added first is found.
P<IWindow> CWindow::findChildWindow(const String& name, bool recursive) {
  int32_t n = childWindows->getCount();
  for (int32_t i = 0; i < n; ++i) {
    IWindow* child = windowAt(*childWindows, i);
    if (child && child->getName().equals(name)) return child;
  }
  if (!recursive) return nullptr;
  // The recursion goes through the child's own virtual method, so the child is held in a P and the
  // count is read anew in each round.
  for (int32_t i = 0; i < childWindows->getCount(); ++i) {
    P<IWindow> child = windowAt(*childWindows, i);
    if (!child) continue;
    if (P<IWindow> found = child->findChildWindow(name, true)) return found;
  }
  return nullptr;
}

P<IEnum> CWindow::getChildWindows() { return childWindows->getEnum(); }
P<IConstEnum> CWindow::getChildWindowsConst() const { return childWindows->getConstEnum(); }
P<IEnum> CWindow::getZOrderedChildWindows() { return zOrder->getEnum(); }
P<IConstEnum> CWindow::getZOrderedChildWindowsConst() const { return zOrder->getConstEnum(); }
P<IEnum> CWindow::getZOrderedChildWindowsReverse() { return zOrder->getReverseEnum(); }
P<IConstEnum> CWindow::getZOrderedChildWindowsReverseConst() const { return zOrder->getReverseConstEnum(); }
P<IWindow> CWindow::getParentWindow() { return parentWindow; }
PC<IWindow> CWindow::getParentWindowConst() const { return parentWindow; }

void CWindow::detachFromParent() {
  // The parent's lists may hold the last references, so the window holds itself until it has
  // finished.
  P<IWindow> keep(this);
  removeFromParentGroup();
  if (parentWindow) {
    // A local copy is needed because removeChildWindow calls clearParentWindow, which sets the
    // field to null during the call.
    P<IWindow> parent = parentWindow;
    parent->removeChildWindow(this);
    // Covers a parent that no longer lists this window: removeChildWindow then returns false
    // without calling clearParentWindow.
    parentWindow = nullptr;
  }
}

void CWindow::setParentWindow(IWindow* parent) {
  // A move to another parent first leaves the old one, which also destroys the core window made
  // below it. addChildWindow has normally done this already.
  if (parentWindow && parentWindow != parent) detachFromParent();
  parentWindow = parent;
  createCoreWindow();
}

// A call from a window that is not the current parent is ignored, so a former parent cannot cut a
// newer link.
void CWindow::clearParentWindow(IWindow* parent) {
  if (parent != parentWindow) return;
  destroyCoreWindow();
  parentWindow = nullptr;
}

void CWindow::raiseChildWindow(IWindow* child) {
  P<IWindow> keep(child);
  // The end of zOrder is the top. Removing and adding again moves the child there; a window that
  // is not in the list is not added. The order in childWindows stays as it was.
  if (zOrder->remove(child)) zOrder->add(child);
}

void CWindow::raise() {
  if (coreWindow) coreWindow->raise();
  // The temporary P holds the parent during the call, since the field is only a plain pointer.
  if (parentWindow) P<IWindow>(parentWindow)->raiseChildWindow(this);
}

// Painting and text.

void CWindow::redraw(const CRect* rect, bool flag) {
  // Painting requests are not remembered: without a core window they are simply dropped.
  if (coreWindow) coreWindow->redraw(rect, flag);
}

void CWindow::invalidate(const CRect* rect, bool flag) {
  if (coreWindow) coreWindow->invalidate(rect, flag);
}

void CWindow::update() {
  if (coreWindow) coreWindow->update();
}

void CWindow::setFont(IFont* f) {
  if (coreWindow) coreWindow->setFont(f);
  font = f;
}

P<IFont> CWindow::getFont() { return font; }
P<IFont> CWindow::getDefaultFont() { return coreWindow ? coreWindow->getDefaultFont() : nullptr; }

SSize CWindow::measureText(const String& t, IFont* f, bool flag, int32_t limit) {
  // Text can only be measured by a core window; without one the result is a default SSize, not an
  // estimate.
  return coreWindow ? coreWindow->measureText(t, f, flag, limit) : SSize{};
}

void CWindow::setUserData(IBase* object) { userData = object; }
P<IBase> CWindow::getUserData() { return userData; }

void CWindow::setAcceptFiles(bool accept) {
  if (coreWindow) coreWindow->setAcceptFiles(accept);
  acceptFiles = accept;
}

bool CWindow::isAcceptingFiles() { return acceptFiles; }

void CWindow::onFocusChanged(bool f) {
  focused = f;
  // The parent only passes this on to its own core window; it does not go further up from here.
  if (parentWindow) P<IWindow>(parentWindow)->childFocusChanged(this);
}

void CWindow::setMenu(IWindowMenu* m) {
  // Holds the new menu across the detaching of the old one, which matters when both are the same
  // object.
  P<IWindowMenu> incoming(m);
  if (coreWindow) coreWindow->onMenuChanging(m);
  // The local reference keeps the old menu alive until detach has returned and the field is
  // cleared, so the new menu attaches to a window without one.
  if (P<IWindowMenu> old = menu) {
    old->detach(this);
    menu = nullptr;
  }
  menu = incoming;
  if (menu) menu->attach(this);
  if (coreWindow) coreWindow->onMenuChanged(m);
}

P<IWindowMenu> CWindow::getMenu() { return menu; }
PC<IWindowMenu> CWindow::getMenuConst() const { return menu.get(); }

void CWindow::setMouseCursor(IMouseCursor* cursor) {
  if (coreWindow) coreWindow->setMouseCursor(cursor);
  mouseCursor = cursor;
}

P<IMouseCursor> CWindow::getMouseCursor() { return mouseCursor; }

// Window systems.

void CWindow::setWindowSystem(IWindowSystem* system) {
  if (system == explicitWindowSystem.get()) return;
  // The old core window belongs to the old system, so it goes before the explicit system changes.
  // createCoreWindow then resolves the systems again; null means falling back to what the parent
  // offers.
  destroyCoreWindow();
  explicitWindowSystem = system;
  createCoreWindow();
}

P<IWindowSystem> CWindow::getExplicitWindowSystem() { return explicitWindowSystem; }
P<IWindowSystem> CWindow::getWindowSystem() { return windowSystem; }

void CWindow::setChildWindowSystem(IWindowSystem* system) {
  if (system == explicitChildWindowSystem.get()) return;
  explicitChildWindowSystem = system;
  // Null returns the children to this window's own effective system.
  childWindowSystem = system ? explicitChildWindowSystem : windowSystem;
  // Without a core window here the children have none to rebuild; they pick up the new system when
  // theirs are made.
  if (!coreWindow) return;
  for (int32_t i = childWindows->getCount() - 1; i >= 0; --i) {
    if (i >= childWindows->getCount()) continue;
    P<IWindow> child = windowAt(*childWindows, i);
    if (child) child->recreateCoreWindowIfNeeded();
  }
}

P<IWindowSystem> CWindow::getExplicitChildWindowSystem() { return explicitChildWindowSystem; }
P<IWindowSystem> CWindow::getChildWindowSystem() { return childWindowSystem; }

P<IBase> CWindow::getCoreExtension(const String& type) {
  return coreWindow ? coreWindow->getCoreExtension(type) : nullptr;
}

P<IBase> CWindow::getCoreExtensionByType(const std::type_info& type) {
  return coreWindow ? coreWindow->getCoreExtension(type) : nullptr;
}

// Properties.

P<IObservableValueList> CWindow::getProperties() {
  if (!properties) {
    properties = makeP<CObservableValueList>();
    // The window listens to its own list, which is how a property set by a caller reaches the core
    // window.
    properties->addListener(this);
  }
  return properties;
}

// Unlike getProperties this makes no list, so the result is null until someone has asked for one.
PC<IObservableValueList> CWindow::getPropertiesConst() const { return properties.get(); }

void CWindow::onValueAdded(IObservableValueList* list, const String& name) {
  // Changes made without a core window are not replayed here; they stay in the list.
  if (coreWindow && list == properties.get()) coreWindow->onPropertyAdded(name);
}

void CWindow::onValueChanged(IObservableValueList* list, const String& name) {
  if (coreWindow && list == properties.get()) coreWindow->onPropertyChanged(name);
}

void CWindow::onValueRemoved(IObservableValueList* list, const String& name) {
  if (coreWindow && list == properties.get()) coreWindow->onPropertyRemoved(name);
}

void CWindow::onListCleared(IObservableValueList* list) {
  if (coreWindow && list == properties.get()) coreWindow->onPropertiesCleared();
}

// Drop target, tool tip, keys.

void CWindow::releaseDragDropListener() {
  IDragDropTargetListener* old = dragDropListener;
  bool wasOwned = dragDropListenerOwned;
  // The field is cleared before release, so code run by the listener's destruction finds no
  // listener here.
  dragDropListener = nullptr;
  if (old && wasOwned) old->release();
}

void CWindow::setDragDropListener(IDragDropTargetListener* listener) {
  if (coreWindow) coreWindow->setDragDropListener(listener);
  releaseDragDropListener();
  dragDropListener = listener;
  dragDropListenerOwned = false;
}

void CWindow::setDragDropListenerOwned(IDragDropTargetListener* listener) {
  if (coreWindow) coreWindow->setDragDropListenerOwned(listener);
  // The new reference is taken before the old one is given up. When the same listener is set again
  // with a count of 1, it goes to 2 and back to 1 instead of being destroyed.
  if (listener) listener->addRef();
  releaseDragDropListener();
  dragDropListener = listener;
  dragDropListenerOwned = true;
}

PFrail<IDragDropTargetListener> CWindow::getDragDropListener() {
  return PFrail<IDragDropTargetListener>(dragDropListener, dragDropListenerOwned);
}

void CWindow::setToolTip(const String& t) {
  if (coreWindow) coreWindow->setToolTip(t);
  toolTip = t;
}

String CWindow::getToolTip() { return toolTip; }

void CWindow::addKeyTrigger(IKeyTrigger* trigger) {
  keyTriggers->add(trigger);
  if (coreWindow) coreWindow->addKeyTrigger(trigger);
}

void CWindow::removeKeyTrigger(IKeyTrigger* trigger) {
  // The list may hold the last reference, and the core window still needs the trigger after it has
  // left the list.
  P<IKeyTrigger> keep(trigger);
  keyTriggers->remove(trigger);
  if (coreWindow) coreWindow->removeKeyTrigger(trigger);
}

P<IEnum> CWindow::getKeyTriggers() { return keyTriggers->getEnum(); }

void CWindow::onKeyEvent(IKeyEvent* event) {
  if (coreWindow) coreWindow->onKeyEvent(event);
}

void CWindow::childFocusChanged(IWindow* child) {
  if (coreWindow) coreWindow->childFocusChanged(child);
}

// The layout item, with the core window taking part.

void CWindow::setPosition(const SPoint& position) {
  // The core window moves first, then the stored position, so listeners run last and see both
  // updated. They are told even when the position is the same.
  if (coreWindow) coreWindow->setPosition(position);
  CLayoutGroup::setPosition(position);
  tellRectListeners();
}

SPoint CWindow::getPosition() { return CLayoutGroup::getPosition(); }

void CWindow::setSize(const SSize& size) {
  if (coreWindow) coreWindow->setSize(size);
  CLayoutGroup::setSize(size);
  tellRectListeners();
}

SSize CWindow::getSize() { return CLayoutGroup::getSize(); }

void CWindow::setRect(const CRect& rect) {
  if (coreWindow) coreWindow->setRect(rect);
  CLayoutGroup::setRect(rect);
  tellRectListeners();
}

CRect CWindow::getRect() { return CLayoutGroup::getRect(); }

void CWindow::prepareLayout() {
  if (coreWindow) coreWindow->prepareLayout();
  CLayoutGroup::prepareLayout();
}

bool CWindow::layoutPass(int32_t kind) {
  // Both passes are run into variables before being combined; a direct || would skip the group's
  // pass whenever the core window reported a change.
  bool coreChanged = coreWindow && coreWindow->layoutPass(kind);
  bool groupChanged = CLayoutGroup::layoutPass(kind);
  return coreChanged || groupChanged;
}

void CWindow::finishLayout() {
  if (coreWindow) coreWindow->finishLayout();
  CLayoutGroup::finishLayout();
}

void CWindow::placeAt(const SPoint& position) {
  // The base class's stored rectangle is compared, not the virtual getRect, which a derived window
  // may answer differently. Listeners hear only of a real change, unlike in setPosition.
  CRect before = CLayoutGroup::getRect();
  if (coreWindow) coreWindow->placeAt(position);
  CLayoutGroup::placeAt(position);
  if (CLayoutGroup::getRect() != before) tellRectListeners();
}

void CWindow::setSizeHint(const SSizeHint& hint) {
  if (coreWindow) coreWindow->setSizeHint(hint);
  CLayoutGroup::setSizeHint(hint);
}

SSizeHint CWindow::getSizeHint() { return CLayoutGroup::getSizeHint(); }

// The larger size of group and core window wins for each direction, and a flag holds only when
// both set it. A group of 80 x 20 and a core window of 60 x 30 give 80 x 30.
SSizeHint CWindow::computeSizeHint(int32_t kind) {
  checkKind(kind, "computeSizeHint");
  SSizeHint hint = CLayoutGroup::computeSizeHint(kind);
  if (coreWindow) {
    SSizeHint native = coreWindow->computeSizeHint(kind);
    hint.width = std::max(hint.width, native.width);
    hint.height = std::max(hint.height, native.height);
    hint.horizontalFlag = hint.horizontalFlag && native.horizontalFlag;
    hint.verticalFlag = hint.verticalFlag && native.verticalFlag;
  }
  // The filter runs last, so it sees the combined hint and has the final word on it.
  if (ISizeHintFilter* filter = sizeHintFilters[kind].get()) filter->filterSizeHint(this, hint);
  return hint;
}

bool CWindow::isLayoutFixed() {
  // Either side can fix the layout; the group is asked only when the core window does not.
  if (coreWindow && coreWindow->isLayoutFixed()) return true;
  return CLayoutGroup::isLayoutFixed();
}

void CWindow::fitSize(SSize& size) {
  CLayoutGroup::fitSize(size);
  // The core window gets the size as the group has already adjusted it, so its adjustment comes
  // last.
  if (coreWindow) coreWindow->fitSize(size);
}

void CWindow::setLayout(ILayout* layout) { CLayoutGroup::setLayout(layout); }

} // namespace veko::gui

/*
 * Shares one host window among children that have no native window. addChild, setChildEvents and
 * removeChild all go through changeEvents, which counts the children wanting each kind of input
 * and keeps the host's listeners in step. The records sit in one vector in painting order with the
 * topmost last, so paint walks it forwards while hitTest and dispatchKey walk it backwards. Host
 * events arrive at the on... methods, which pick one record and rebuild mouse, drag and drop
 * events in its coordinates. The focus, hover and drag pointers refer to records the vector owns,
 * so they must be cleared before a record is erased.
 */
#include "veko/gui/virtualparent/CVirtualWindowParent.h"

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/gui/draw/IDraw.h"
#include "veko/gui/draw/IDrawState.h"
#include "veko/gui/draw/IMouseCursor.h"
#include "veko/gui/events/CFileDropEvent.h"
#include "veko/gui/events/CMouseEvents.h"
#include "veko/gui/events/IKeyEvent.h"
#include "veko/gui/system/IWindowSystem.h"
#include "veko/gui/virtualparent/IVirtualWindow.h"
#include "veko/gui/windows/IWindow.h"
#include "veko/time/ITimer.h"

namespace veko::gui {

namespace {

// Runs in the constructor's initializer list, so a null host throws before the object exists and
// the destructor, which calls the host, does not run.
IWindow* hostOf(IBase* host) {
  if (!host) throw CInvalidArgError(String::fromLatin1("host"), String::fromLatin1("CVirtualWindowParent"));
  return checkedCastTo<IWindow>(host);
}

constexpr int32_t HoverInterval = 500;

} // namespace

CVirtualWindowParent::CVirtualWindowParent(IBase* host, ITimerManager* timers) : host(hostOf(host)), timers(timers) {}

// The host is a plain pointer and must still be alive here. The listeners go whatever the counters
// say, but the accept-files setting is put back only while a drop registration is held, since
// changeEvents has otherwise restored it already.
CVirtualWindowParent::~CVirtualWindowParent() {
  host->removeMouseMoveListener(this);
  host->removeMouseButtonListener(this);
  host->removeMouseCrossListener(this);
  host->removeFocusListener(this);
  host->removeMouseDragListener(this);
  if (fileDropCount > 0) {
    host->removeFileDropListener(this);
    host->setAcceptFiles(savedAcceptFiles);
  }
  children.clear();
  releaseHoverTimer();
}

void CVirtualWindowParent::reset() {
  focusChild = nullptr;
  hoverChild = nullptr;
  dragChild = nullptr;
  crossCount = moveCount = buttonCount = dragCount = fileDropCount = focusCount = 0;
  savedAcceptFiles = false;
}

// The null for an unknown handler is what makes calls such as removeChild, raiseChild and
// updateChild do nothing.
CVirtualWindowParent::SChild* CVirtualWindowParent::find(IVirtualWindow* handler) const {
  for (const auto& child : children) {
    if (child->handler == handler) return child.get();
  }
  return nullptr;
}

// An absent record gives children.size(), which must not be used to erase; callers pass records
// they have just found in the vector.
size_t CVirtualWindowParent::indexOf(const SChild* child) const {
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].get() == child) return i;
  }
  return children.size();
}

CVirtualWindowParent::SChild* CVirtualWindowParent::hitTest(const SPoint& position) const {
  // The test comes before the decrement, so three children are tried as 2, 1, 0 and an empty
  // vector does not wrap the unsigned index.
  for (size_t i = children.size(); i-- > 0;) {
    SChild* child = children[i].get();
    if (child->window->isVisible() && child->handler->hitTest(position)) return child;
  }
  return nullptr;
}

// A host position of (50, 40) over a window at (30, 10) becomes (20, 30).
SPoint CVirtualWindowParent::relative(const SPoint& position, IWindow* window) {
  SPoint origin = window->getPosition();
  return {position.x - origin.x, position.y - origin.y};
}

// Returns a reference so changeEvents can step the count in place. Any kind without a case counts
// as focus, so a new kind needs its own case here.
int32_t& CVirtualWindowParent::counter(int32_t kind) {
  switch (kind) {
  case VirtualMouseMove: return moveCount;
  case VirtualMouseButton: return buttonCount;
  case VirtualMouseCross: return crossCount;
  case VirtualDrag: return dragCount;
  case VirtualFileDrop: return fileDropCount;
  default: return focusCount;
  }
}

// Gains are handled before losses so that a shared registration survives a swap. Going from
// VirtualMouseMove to VirtualMouseCross as sole child, crossCount reaches 1 while moveCount is
// still 1, so no second move listener is added; then moveCount drops to 0 but crossCount keeps the
// listener.
void CVirtualWindowParent::changeEvents(SChild& child, int32_t oldEvents, int32_t newEvents) {
  static constexpr int32_t kinds[] = {VirtualMouseMove, VirtualMouseButton, VirtualMouseCross,
                                      VirtualDrag,      VirtualFileDrop,    VirtualFocus};
  for (int32_t kind : kinds) {
    if (!(newEvents & kind) || (oldEvents & kind)) continue;
    if (++counter(kind) != 1) continue;
    switch (kind) {
    case VirtualMouseMove:
      // The enter-and-leave registration includes the moves.
      if (crossCount == 0) host->addMouseMoveListener(this);
      break;
    case VirtualMouseButton: host->addMouseButtonListener(this); break;
    case VirtualMouseCross:
      host->addMouseCrossListener(this);
      if (moveCount == 0) host->addMouseMoveListener(this);
      break;
    case VirtualDrag: host->addMouseDragListener(this); break;
    case VirtualFileDrop:
      host->addFileDropListener(this);
      // Read before it is overwritten, and only on the step from 0 to 1; a second child wanting
      // drops would otherwise save our own true as the host's setting.
      savedAcceptFiles = host->isAcceptingFiles();
      host->setAcceptFiles(true);
      break;
    default: host->addFocusListener(this); break;
    }
  }
  // When the last child gives up moves and crossings together, the move step sees crossCount still
  // at 1 and leaves the move listener, and the crossing step then removes it, so it goes exactly
  // once.
  for (int32_t kind : kinds) {
    if (!(oldEvents & kind) || (newEvents & kind)) continue;
    if (--counter(kind) != 0) continue;
    switch (kind) {
    case VirtualMouseMove:
      if (crossCount == 0) host->removeMouseMoveListener(this);
      break;
    case VirtualMouseButton: host->removeMouseButtonListener(this); break;
    case VirtualMouseCross:
      host->removeMouseCrossListener(this);
      releaseHoverTimer();
      if (moveCount == 0) host->removeMouseMoveListener(this);
      break;
    case VirtualDrag: host->removeMouseDragListener(this); break;
    case VirtualFileDrop:
      host->removeFileDropListener(this);
      host->setAcceptFiles(savedAcceptFiles);
      break;
    default: host->removeFocusListener(this); break;
    }
  }
  child.events = newEvents;
}

// A known handler with the same window only changes its events. With another window its record is
// taken out and placed anew, and oldEvents carries its former bits so that the counters see just
// the difference.
void CVirtualWindowParent::addChild(IWindow* window, IVirtualWindow* handler, int32_t events) {
  SChild* record = find(handler);
  int32_t oldEvents = 0;
  if (!record || record->window != window) {
    std::unique_ptr<SChild> owned;
    if (record) {
      oldEvents = record->events;
      size_t at = indexOf(record);
      // Only the owning pointer moves; the record keeps its address, so focusChild, hoverChild and
      // dragChild stay valid across the erase and insert.
      owned = std::move(children[at]);
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      owned = std::make_unique<SChild>(SChild{window, handler, 0});
    }
    // Follow the host's z-order: in front of the nearest record whose
    // window lies above this one.
    SChild* above = nullptr;
    // Each match overwrites the last, so with A, B, this window, C from the top down, above ends
    // as B. Inserting before B in the vector paints this window just beneath it; with no match it
    // goes on top.
    P<IEnum> topDown = host->getZOrderedChildWindowsReverse();
    while (topDown && topDown->hasMore()) {
      P<IBase> next = topDown->next();
      IWindow* met = castTo<IWindow>(next.get());
      if (met == window) break;
      for (const auto& c : children) {
        if (c->window == met) above = c.get();
      }
    }
    owned->window = window;
    owned->handler = handler;
    record = owned.get();
    if (above) children.insert(children.begin() + static_cast<std::ptrdiff_t>(indexOf(above)), std::move(owned));
    else children.push_back(std::move(owned));
  } else {
    oldEvents = record->events;
  }
  changeEvents(*record, oldEvents, events);
}

// The counters are settled while the record still exists, and the three pointers are cleared
// before the erase frees it. The handler gets no leave, focus-lost or drag-end call.
void CVirtualWindowParent::removeChild(IVirtualWindow* handler) {
  SChild* record = find(handler);
  if (!record) return;
  changeEvents(*record, record->events, 0);
  if (hoverChild == record) hoverChild = nullptr;
  if (focusChild == record) focusChild = nullptr;
  if (dragChild == record) dragChild = nullptr;
  children.erase(children.begin() + static_cast<std::ptrdiff_t>(indexOf(record)));
}

void CVirtualWindowParent::setChildEvents(IVirtualWindow* handler, int32_t events) {
  if (SChild* record = find(handler)) changeEvents(*record, record->events, events);
}

// The host is asked for focus only when no child holds it yet. The old child hears of its loss
// before the new one hears of its gain, and a child without VirtualFocus still becomes focusChild,
// just untold.
void CVirtualWindowParent::setFocusChild(IVirtualWindow* handler) {
  SChild* record = find(handler);
  if (!record || record == focusChild) return;
  if (!focusChild) host->setFocus();
  SChild* previous = focusChild;
  if (previous && previous->wants(VirtualFocus)) previous->handler->onFocusChanged(false);
  focusChild = record;
  if (record->wants(VirtualFocus)) record->handler->onFocusChanged(true);
}

// The cursor belongs to the whole host, so an unchanged one is not set again; setToolTip works the
// same way.
void CVirtualWindowParent::setCursor(IMouseCursor* cursor) {
  if (host->getMouseCursor().get() != cursor) host->setMouseCursor(cursor);
}

void CVirtualWindowParent::setToolTip(const String& text) {
  if (!host->getToolTip().equals(text)) host->setToolTip(text);
}

void CVirtualWindowParent::invalidateOrRedraw(IVirtualWindow* handler, const CRect* rect, bool redraw) {
  SChild* record = find(handler);
  if (!record) return;
  CRect area = record->window->getRect();
  if (rect) {
    // A rect at (5, 5) in a child at (100, 50) becomes (105, 55) in the host; its size is kept and
    // not cut to the child.
    area = {rect->x + area.x, rect->y + area.y, rect->width, rect->height};
  }
  if (redraw) host->redraw(&area, false);
  else host->invalidate(&area, false);
}

void CVirtualWindowParent::redrawChild(IVirtualWindow* handler, const CRect* rect, bool) {
  invalidateOrRedraw(handler, rect, true);
}

void CVirtualWindowParent::invalidateChild(IVirtualWindow* handler, const CRect* rect, bool) {
  invalidateOrRedraw(handler, rect, false);
}

void CVirtualWindowParent::updateChild(IVirtualWindow* handler) {
  if (find(handler)) host->update();
}

// Moves the record to the end, the top for painting and hit-testing, without changing the order of
// the host's own child windows.
void CVirtualWindowParent::raiseChild(IVirtualWindow* handler) {
  SChild* record = find(handler);
  if (!record) return;
  size_t at = indexOf(record);
  std::unique_ptr<SChild> owned = std::move(children[at]);
  children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
  children.push_back(std::move(owned));
  invalidateChild(handler, nullptr, true);
}

void CVirtualWindowParent::invalidateRects(IVirtualWindow* handler, const CRect& first, const CRect& second) {
  if (!find(handler)) return;
  host->invalidate(&first, false);
  host->invalidate(&second, false);
}

SSize CVirtualWindowParent::measureText(const String& text, IFont* font, bool flag, int32_t limit) {
  return host->measureText(text, font, flag, limit);
}

void CVirtualWindowParent::paint(IDraw* context) {
  CRect clip = context->getClip();
  P<IDrawState> saved = context->saveState();
  for (size_t i = 0; i < children.size(); ++i) {
    SChild* child = children[i].get();
    if (!child->window->isVisible()) continue;
    CRect r = child->window->getRect();
    if (!r.intersects(clip)) continue;
    // The clip is pushed before the translation because the intersection is in host coordinates.
    // Restoring the one saved state after each child undoes both before the next is drawn.
    context->pushClip(r.intersection(clip));
    context->translate({r.x, r.y});
    child->handler->paint(context);
    context->restoreState(saved);
  }
}

// Goes by the window's own focus, not by focusChild, and answers true whatever the handler does
// with the key.
bool CVirtualWindowParent::dispatchKey(IKeyEvent* event) {
  for (size_t i = children.size(); i-- > 0;) {
    SChild* child = children[i].get();
    if (child->window->hasFocus()) {
      child->handler->onKey(event);
      return true;
    }
  }
  return false;
}

// Hover polling.

void CVirtualWindowParent::startHoverTimer() {
  // onMouseMove calls this on each move over a child wanting crossings, so a running timer must
  // not be restarted.
  if (hoverTimer) return;
  retiredTimer = nullptr;
  P<ITimerManager> manager = timers ? timers : getTimerManager();
  hoverTimer = manager->createTimer();
  // The callback holds only a weak reference, so resetting hoverToken is enough to make later
  // ticks find nothing to call.
  hoverToken = std::make_shared<CVirtualWindowParent*>(this);
  std::weak_ptr<CVirtualWindowParent*> token = hoverToken;
  hoverTimer->setInterval(HoverInterval);
  hoverTimer->callbacks.add([token](ITimer*) {
    if (auto alive = token.lock()) (*alive)->onHoverTick();
  });
  hoverTimer->start();
}

// Can be reached from the timer's own callback, through onHoverTick and onMouseMove when no child
// is hit, which is why the timer is set aside here instead of being dropped.
void CVirtualWindowParent::releaseHoverTimer() {
  hoverToken.reset();
  if (!hoverTimer) return;
  hoverTimer->stop();
  retiredTimer = std::move(hoverTimer);
}

// Feeds the pointer's position through onMouseMove, so children that moved or were hidden under a
// resting pointer also get their leave and enter. A cursor at (120, 80) over a host at (100, 50)
// gives (20, 30).
void CVirtualWindowParent::onHoverTick() {
  P<IWindowSystem> system = host->getWindowSystem();
  if (!system) return;
  SPoint cursor = system->getCursorPosition();
  CRect r = host->getRectInFrame();
  if (cursor.x < r.x || cursor.y < r.y || cursor.x >= r.x + r.width || cursor.y >= r.y + r.height) return;
  P<CMouseMoveEvent> move = makeP<CMouseMoveEvent>(host, SPoint{cursor.x - r.x, cursor.y - r.y});
  onMouseMove(move.get());
}

// Input from the host.

void CVirtualWindowParent::tellCross(SChild* child, int32_t kind) {
  // Null is accepted so that callers can pass the former hover child unchecked.
  if (!child || !child->wants(VirtualMouseCross)) return;
  P<CMouseCrossEvent> event = makeP<CMouseCrossEvent>(child->window, kind);
  child->handler->onMouseCross(event.get());
}

void CVirtualWindowParent::onMouseMove(IMouseMoveEvent* event) {
  SPoint position = event->getPosition();
  SChild* hit = hitTest(position);
  if (!hit) {
    if (hoverChild) {
      SChild* left = hoverChild;
      hoverChild = nullptr;
      tellCross(left, MouseCrossLeft);
      releaseHoverTimer();
    }
    return;
  }
  if (hit != hoverChild) {
    SChild* left = hoverChild;
    // Changed before either handler is called, so a nested call already sees the new hover child;
    // the leave goes out before the enter.
    hoverChild = hit;
    tellCross(left, MouseCrossLeft);
    tellCross(hit, MouseCrossEntered);
  }
  if (hit->wants(VirtualMouseMove)) {
    P<CMouseMoveEvent> move = makeP<CMouseMoveEvent>(hit->window, relative(position, hit->window));
    hit->handler->onMouseMove(move.get());
  }
  if (hit->wants(VirtualMouseCross)) startHoverTimer();
}

void CVirtualWindowParent::onMouseCross(IMouseCrossEvent* event) {
  // An enter needs no work, since the next move finds the child under the pointer.
  if (event->getKind() != MouseCrossLeft) return;
  releaseHoverTimer();
  SChild* left = hoverChild;
  hoverChild = nullptr;
  tellCross(left, MouseCrossLeft);
}

// Each button event is hit-tested afresh, so a press and its release can reach different children,
// unlike a drag.
void CVirtualWindowParent::onMouseButton(IMouseButtonEvent* event) {
  SPoint position = event->getPosition();
  SChild* hit = hitTest(position);
  if (!hit || !hit->wants(VirtualMouseButton)) return;
  P<CMouseButtonEvent> button = makeP<CMouseButtonEvent>(hit->window, event->getAction(), event->getButton(),
                                                         relative(position, hit->window));
  hit->handler->onMouseButton(button.get());
}

void CVirtualWindowParent::onFileDrop(IFileDropEvent* event) {
  SPoint position = event->getPosition();
  SChild* hit = hitTest(position);
  if (!hit || !hit->wants(VirtualFileDrop)) return;
  // The child gets its own array of the files, left empty when the event has none.
  P<IArray> files = CArray::create();
  if (P<IEnum> given = event->getFiles()) files->addAll(*given);
  P<CFileDropEvent> drop = makeP<CFileDropEvent>(hit->window, relative(position, hit->window), files);
  hit->handler->onFileDrop(drop.get());
}

// Also called when the host gains focus, which changes nothing. On a loss focusChild is cleared
// first, so a later setFocusChild asks for the host's focus again.
void CVirtualWindowParent::onFocusChanged(IWindow*) {
  if (host->hasFocus()) return;
  SChild* lost = focusChild;
  focusChild = nullptr;
  if (lost && lost->wants(VirtualFocus)) lost->handler->onFocusChanged(false);
}

void CVirtualWindowParent::onDragStart(IMouseDragEvent* event) {
  SChild* hit = hitTest(event->getPosition());
  if (!hit || !hit->wants(VirtualDrag)) return;
  // From here until onDragEnd the drag stays with this child, without further hit tests, even when
  // the pointer is outside it.
  dragChild = hit;
  P<CMouseDragEvent> drag = makeP<CMouseDragEvent>(hit->window, relative(event->getStartPosition(), hit->window),
                                                   relative(event->getPosition(), hit->window), event->getButton());
  hit->handler->onDragStart(drag.get());
}

void CVirtualWindowParent::onDragMove(IMouseDragEvent* event) {
  if (!dragChild) return;
  IWindow* w = dragChild->window;
  P<CMouseDragEvent> drag = makeP<CMouseDragEvent>(w, relative(event->getStartPosition(), w),
                                                   relative(event->getPosition(), w), event->getButton());
  dragChild->handler->onDragMove(drag.get());
}

void CVirtualWindowParent::onDragEnd(IMouseDragEvent* event, bool flag) {
  SChild* child = dragChild;
  if (!child) return;
  // Cleared before the handler runs, so the drag is already over for anything the handler calls.
  dragChild = nullptr;
  IWindow* w = child->window;
  P<CMouseDragEvent> drag = makeP<CMouseDragEvent>(w, relative(event->getStartPosition(), w),
                                                   relative(event->getPosition(), w), event->getButton());
  child->handler->onDragEnd(drag.get(), flag);
}

} // namespace veko::gui

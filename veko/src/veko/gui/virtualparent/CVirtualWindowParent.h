#pragma once

#include <memory>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/gui/events/IFileDropListener.h"
#include "veko/gui/events/IMouseListeners.h"
#include "veko/gui/events/IWindowListeners.h"
#include "veko/gui/virtualparent/IVirtualWindowParent.h"
#include "veko/time/ITimerManager.h"

namespace veko {
class ITimer;
}

namespace veko::gui {

class IDraw;
class IKeyEvent;

// Light-weight children inside one host window. The parent listens to the
// host only for the kinds of input some child wants (mouse moves also while
// a child wants enter and leave), hit-tests the host's input against the
// visible children from the topmost down, and hands the child hit its
// events in the child's coordinates; the child hit takes the event even
// when it does not want that kind (then nobody gets it). It paints the
// children into the host's context. While a child wants enter and leave, a
// 500 ms timer polls the pointer so a child notices the pointer leaving
// the host between moves. GUI thread only.
class CVirtualWindowParent : public CObject,
                             public virtual IVirtualWindowParent,
                             public virtual IMouseMoveListener,
                             public virtual IMouseButtonListener,
                             public virtual IMouseCrossListener,
                             public virtual IFileDropListener,
                             public virtual IWindowFocusListener,
                             public virtual IMouseDragListener {
public:
  // host: any object that casts to IWindow (else CCastError). timers: where
  // the hover timer comes from; null for the platform's timer manager.
  explicit CVirtualWindowParent(IBase* host, ITimerManager* timers = nullptr);
  ~CVirtualWindowParent() override;
  CVirtualWindowParent(const CVirtualWindowParent&) = delete;
  CVirtualWindowParent& operator=(const CVirtualWindowParent&) = delete;

  // Forgets the focus, hover and drag children and zeroes the counters,
  // leaving the host's registrations as they are.
  virtual void reset();

  bool hasChildren() const { return !children.empty(); }
  // Each visible child meeting the clip, bottom to top, translated to its
  // corner and clipped to its rectangle.
  void paint(IDraw* context);
  // The topmost child whose window has the focus gets the key; false when
  // none has.
  bool dispatchKey(IKeyEvent* event);

  // IVirtualWindowParent
  void addChild(IWindow* window, IVirtualWindow* handler, int32_t events) override;
  void removeChild(IVirtualWindow* handler) override;
  void setChildEvents(IVirtualWindow* handler, int32_t events) override;
  void setFocusChild(IVirtualWindow* handler) override;
  void setCursor(IMouseCursor* cursor) override;
  void setToolTip(const String& text) override;
  void redrawChild(IVirtualWindow* handler, const CRect* rect, bool flag) override;
  void invalidateChild(IVirtualWindow* handler, const CRect* rect, bool flag) override;
  void updateChild(IVirtualWindow* handler) override;
  void raiseChild(IVirtualWindow* handler) override;
  void invalidateRects(IVirtualWindow* handler, const CRect& first, const CRect& second) override;
  SSize measureText(const String& text, IFont* font, bool flag, int32_t limit) override;

  // Input from the host.
  void onMouseMove(IMouseMoveEvent* event) override;
  void onMouseButton(IMouseButtonEvent* event) override;
  void onMouseCross(IMouseCrossEvent* event) override;
  void onFileDrop(IFileDropEvent* event) override;
  void onFocusChanged(IWindow* window) override;
  void onDragStart(IMouseDragEvent* event) override;
  void onDragMove(IMouseDragEvent* event) override;
  void onDragEnd(IMouseDragEvent* event, bool flag) override;

private:
  struct SChild {
    IWindow* window;
    IVirtualWindow* handler;
    int32_t events;
    bool wants(int32_t kind) const { return (events & kind) != 0; }
  };

  SChild* find(IVirtualWindow* handler) const;
  size_t indexOf(const SChild* child) const;
  SChild* hitTest(const SPoint& position) const;
  // Counts the kinds a record gains and loses, registering with the host
  // when a count leaves 0 and unregistering when it returns to 0.
  void changeEvents(SChild& child, int32_t oldEvents, int32_t newEvents);
  int32_t& counter(int32_t kind);
  void startHoverTimer();
  void releaseHoverTimer();
  void onHoverTick();
  void tellCross(SChild* child, int32_t kind);
  static SPoint relative(const SPoint& position, IWindow* window);
  void invalidateOrRedraw(IVirtualWindow* handler, const CRect* rect, bool redraw);

  IWindow* host;
  P<ITimerManager> timers;
  std::vector<std::unique_ptr<SChild>> children;
  SChild* focusChild = nullptr;
  SChild* hoverChild = nullptr;
  int32_t crossCount = 0;
  int32_t moveCount = 0;
  int32_t buttonCount = 0;
  int32_t dragCount = 0;
  int32_t fileDropCount = 0;
  int32_t focusCount = 0;
  bool savedAcceptFiles = false;
  SChild* dragChild = nullptr;
  P<ITimer> hoverTimer;
  // Cleared when the timer is let go, so a tick already under way reaches
  // nobody; the timer itself is kept until the next start, since it may be
  // let go from inside its own callback.
  std::shared_ptr<CVirtualWindowParent*> hoverToken;
  P<ITimer> retiredTimer;
};

} // namespace veko::gui

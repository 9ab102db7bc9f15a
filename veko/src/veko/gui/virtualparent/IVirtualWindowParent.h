#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/gui/Geometry.h"
#include "veko/text/String.h"

namespace veko::gui {

class IFont;
class IMouseCursor;
class IVirtualWindow;
class IWindow;

// The kinds of input a virtual child wants, as bits.
enum VirtualChildEvents : int32_t {
  VirtualMouseMove = 1,
  VirtualMouseButton = 2,
  VirtualMouseCross = 4,
  VirtualDrag = 8,
  VirtualFileDrop = 0x10,
  VirtualFocus = 0x20,
};

// A host window's light-weight children without native windows: each is a
// toolkit window (position, size, visibility, focus) with the handler that
// draws it and takes its input. Children are keyed by handler.
class IVirtualWindowParent : public virtual IBase {
public:
  virtual void addChild(IWindow* window, IVirtualWindow* handler, int32_t events) = 0;
  virtual void removeChild(IVirtualWindow* handler) = 0;
  virtual void setChildEvents(IVirtualWindow* handler, int32_t events) = 0;
  virtual void setFocusChild(IVirtualWindow* handler) = 0;
  virtual void setCursor(IMouseCursor* cursor) = 0;
  virtual void setToolTip(const String& text) = 0;
  // rect in the child's coordinates, null for the whole child.
  virtual void redrawChild(IVirtualWindow* handler, const CRect* rect, bool flag) = 0;
  virtual void invalidateChild(IVirtualWindow* handler, const CRect* rect, bool flag) = 0;
  virtual void updateChild(IVirtualWindow* handler) = 0;
  virtual void raiseChild(IVirtualWindow* handler) = 0;
  // Both rectangles in host coordinates.
  virtual void invalidateRects(IVirtualWindow* handler, const CRect& first, const CRect& second) = 0;
  virtual SSize measureText(const String& text, IFont* font, bool flag, int32_t limit) = 0;
};

} // namespace veko::gui

#pragma once

#include "veko/base/IBase.h"
#include "veko/gui/Geometry.h"

namespace veko::gui {

class IDraw;
class IFileDropEvent;
class IKeyEvent;
class IMouseButtonEvent;
class IMouseCrossEvent;
class IMouseDragEvent;
class IMouseMoveEvent;

// Draws one light-weight child of a virtual window parent and receives its
// input, in the child's coordinates; supplied by the children's owner.
class IVirtualWindow : public virtual IBase {
public:
  // The context is translated to the child's top-left corner and clipped.
  virtual void paint(IDraw* context) = 0;
  // point in host coordinates.
  virtual bool hitTest(const SPoint& point) = 0;
  virtual void onKey(IKeyEvent* event) = 0;
  virtual void onMouseMove(IMouseMoveEvent* event) = 0;
  virtual void onMouseButton(IMouseButtonEvent* event) = 0;
  virtual void onMouseCross(IMouseCrossEvent* event) = 0;
  virtual void onDragStart(IMouseDragEvent* event) = 0;
  virtual void onDragMove(IMouseDragEvent* event) = 0;
  virtual void onDragEnd(IMouseDragEvent* event, bool flag) = 0;
  virtual void onFileDrop(IFileDropEvent* event) = 0;
  virtual void onFocusChanged(bool focused) = 0;
};

} // namespace veko::gui

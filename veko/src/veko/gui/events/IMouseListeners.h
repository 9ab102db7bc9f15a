/*
 * Splits mouse notifications into separate interfaces, so an object implements just the kinds it
 * wants. Events arrive as plain pointers; a listener that needs one after the call returns has to
 * take a counted reference of its own.
 */
#pragma once

#include "veko/base/IBase.h"

namespace veko::gui {

class IMouseButtonEvent;
class IMouseCrossEvent;
class IMouseDragEvent;
class IMouseMoveEvent;

class IMouseMoveListener : public virtual IBase {
public:
  virtual void onMouseMove(IMouseMoveEvent* event) = 0;
};

class IMouseButtonListener : public virtual IBase {
public:
  virtual void onMouseButton(IMouseButtonEvent* event) = 0;
};

class IMouseCrossListener : public virtual IBase {
public:
  virtual void onMouseCross(IMouseCrossEvent* event) = 0;
};

// The core window ends a drag with the flag false.
class IMouseDragListener : public virtual IBase {
public:
  virtual void onDragStart(IMouseDragEvent* event) = 0;
  virtual void onDragMove(IMouseDragEvent* event) = 0;
  virtual void onDragEnd(IMouseDragEvent* event, bool flag) = 0;
};

} // namespace veko::gui

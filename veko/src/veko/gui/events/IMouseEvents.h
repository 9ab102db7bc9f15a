#pragma once

#include <cstdint>

#include "veko/gui/Geometry.h"
#include "veko/gui/events/IEvent.h"

namespace veko::gui {

// Positions are in the client coordinates of the event's source.

enum MouseButtonAction : int32_t { MousePressed = 0, MouseReleased = 1, MouseClicked = 2, MouseDoubleClicked = 3 };
enum MouseButton : int32_t { MouseLeft = 0, MouseRight = 1, MouseMiddle = 2, MouseExtra1 = 3, MouseExtra2 = 4 };
enum MouseCrossKind : int32_t { MouseCrossEntered = 0, MouseCrossLeft = 1 };

// A release is sent as released then clicked; the second press of a double
// click as pressed then double-clicked.
class IMouseButtonEvent : public virtual IEvent {
public:
  virtual int32_t getAction() = 0;
  virtual int32_t getButton() = 0;
  virtual SPoint getPosition() = 0;
};

// 0 the pointer entered, 1 it left.
class IMouseCrossEvent : public virtual IEvent {
public:
  virtual int32_t getKind() = 0;
};

class IMouseMoveEvent : public virtual IEvent {
public:
  virtual SPoint getPosition() = 0;
};

// The delta counts notches (the native delta / 120), signed as reported.
class IMouseWheelEvent : public virtual IEvent {
public:
  virtual double getDelta() = 0;
  virtual int32_t getValue() = 0;
  virtual SPoint getPosition() = 0;
};

// The start is where the button went down.
class IMouseDragEvent : public virtual IEvent {
public:
  virtual SPoint getStartPosition() = 0;
  virtual SPoint getPosition() = 0;
  virtual int32_t getButton() = 0;
};

} // namespace veko::gui

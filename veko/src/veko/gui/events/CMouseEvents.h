/*
 * Gives the mouse event interfaces their concrete classes. Each takes its values at construction
 * and has no setter, so one object can be handed to several listeners and all see the same values.
 * Nothing is checked or converted on the way: positions must already be in the source's client
 * coordinates, and buttons and actions already be enum values.
 */
#pragma once

#include "veko/gui/events/CEventBase.h"
#include "veko/gui/events/IMouseEvents.h"

namespace veko::gui {

class CMouseButtonEvent : public CEventBase, public virtual IMouseButtonEvent {
public:
  CMouseButtonEvent(IBase* source, int32_t action, int32_t button, const SPoint& position)
      : CEventBase(source), action(action), button(button), position(position) {}
  int32_t getAction() override { return action; }
  int32_t getButton() override { return button; }
  SPoint getPosition() override { return position; }

private:
  int32_t action;
  int32_t button;
  SPoint position;
};

class CMouseCrossEvent : public CEventBase, public virtual IMouseCrossEvent {
public:
  CMouseCrossEvent(IBase* source, int32_t kind) : CEventBase(source), kind(kind) {}
  int32_t getKind() override { return kind; }

private:
  int32_t kind;
};

class CMouseMoveEvent : public CEventBase, public virtual IMouseMoveEvent {
public:
  CMouseMoveEvent(IBase* source, const SPoint& position) : CEventBase(source), position(position) {}
  SPoint getPosition() override { return position; }

private:
  SPoint position;
};

class CMouseWheelEvent : public CEventBase, public virtual IMouseWheelEvent {
public:
  // The delta is expected in notches; a caller with native units converts through deltaFromNative
  // first, so 120 becomes 1.0 and -60 becomes -0.5.
  CMouseWheelEvent(IBase* source, double delta, int32_t value, const SPoint& position)
      : CEventBase(source), delta(delta), value(value), position(position) {}
  // One notch of a native wheel is 120 units.
  static double deltaFromNative(int32_t nativeDelta) { return nativeDelta / 120.0; }
  double getDelta() override { return delta; }
  int32_t getValue() override { return value; }
  SPoint getPosition() override { return position; }

private:
  double delta;
  int32_t value;
  SPoint position;
};

class CMouseDragEvent : public CEventBase, public virtual IMouseDragEvent {
public:
  // Two points of the same type follow each other, start before current; swapping them still
  // compiles.
  CMouseDragEvent(IBase* source, const SPoint& startPosition, const SPoint& position, int32_t button)
      : CEventBase(source), startPosition(startPosition), position(position), button(button) {}
  SPoint getStartPosition() override { return startPosition; }
  SPoint getPosition() override { return position; }
  int32_t getButton() override { return button; }

private:
  SPoint startPosition;
  SPoint position;
  int32_t button;
};

} // namespace veko::gui

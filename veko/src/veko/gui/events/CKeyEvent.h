/*
 * Carries one key press or release; kind and key code are stored as given, without a range check,
 * and have no setter.
 */
#pragma once

#include "veko/gui/events/CEventBase.h"
#include "veko/gui/events/IKeyEvent.h"

namespace veko::gui {

class CKeyEvent : public CEventBase, public virtual IKeyEvent {
public:
  CKeyEvent(IBase* source, int32_t kind, int32_t keyCode) : CEventBase(source), kind(kind), keyCode(keyCode) {}
  int32_t getKind() override { return kind; }
  int32_t getKeyCode() override { return keyCode; }

private:
  int32_t kind;
  int32_t keyCode;
};

} // namespace veko::gui

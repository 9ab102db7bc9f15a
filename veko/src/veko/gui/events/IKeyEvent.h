#pragma once

#include <cstdint>

#include "veko/gui/events/IEvent.h"

namespace veko::gui {

enum KeyEventKind : int32_t { KeyDown = 0, KeyUp = 1 };

// A key went down or up. Key codes are the keyboard manager's toolkit codes:
// digits, space and lower-case letters keep their characters, 8 Backspace,
// 9 Tab, 27 Escape, the other named keys negative (-1 Enter, -10 left arrow).
class IKeyEvent : public virtual IEvent {
public:
  virtual int32_t getKind() = 0;
  virtual int32_t getKeyCode() = 0;
};

} // namespace veko::gui

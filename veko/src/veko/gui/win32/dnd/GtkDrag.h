#pragma once

#include <cstdint>
#include <functional>

#include "veko/win32/dataobjects/DataObject.h"

namespace veko::gui::win32 {

// One GTK drag of a data object from this program, run to its end on the
// calling (GUI) thread: the main context is iterated until GTK ends the
// drag, which happens when the starting button is released (a drop) or
// Escape is pressed (a cancel). Effects are DROPEFFECT bits: 1 copy,
// 2 move, 4 link.
class CGtkDrag {
public:
  using Feedback = std::function<void(int32_t effect)>;

  // The X button of a toolkit mouse-button code 0 to 4 (left, right,
  // middle, the two extra buttons): 1, 3, 2, 8, 9; 0 for any other code.
  static uint32_t toXButton(int32_t buttonCode);
  // One GDK action to its effect; several or none give 0.
  static int32_t toEffect(uint32_t gdkAction);

  // `feedback` hears the target's chosen effect each time it changes.
  // Answers the effect of a drop, 0 when it was cancelled or failed.
  static int32_t run(veko::win32::IDataObject& data, int32_t buttonCode, int32_t allowedEffects,
                     const Feedback& feedback);
};

} // namespace veko::gui::win32

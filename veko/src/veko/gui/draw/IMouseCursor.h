#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::gui {

// A mouse cursor of the window system; the back end gives it its meaning.
class IMouseCursor : public virtual IBase {};

// The indices of IWindowSystem::getStandardCursor.
enum StandardCursor : int32_t {
  CursorArrow = 0,
  CursorWait = 1,
  CursorCross = 2,
  CursorMove = 3,
  CursorSizeWE = 4,
  CursorSizeNS = 5,
  CursorSizeNWSE = 6,
  CursorSizeNESW = 7,
  CursorSizeAll = 8,
  CursorSplitWE = 9,
  CursorSplitNS = 10,
  CursorHand = 11,
};
inline constexpr int32_t StandardCursorCount = 12;

} // namespace veko::gui

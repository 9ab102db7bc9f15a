#pragma once

#include <cstdint>

namespace veko::gui {

// How large a layout item wants to be. The two flags belong to the layout
// manager; the toolkit only sets, clears and combines them.
struct SSizeHint {
  int32_t width = 0;
  int32_t height = 0;
  bool horizontalFlag = true;
  bool verticalFlag = true;

  bool operator==(const SSizeHint&) const = default;
};

// The kinds of size hint are 0 to 2; what each means is the manager's.
inline constexpr int32_t SizeHintKindCount = 3;

} // namespace veko::gui

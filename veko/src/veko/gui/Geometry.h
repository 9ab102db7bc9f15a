#pragma once

#include <cstdint>

#include "veko/values/CRect.h"

namespace veko::gui {

// Integer points and sizes of the toolkit, in pixels; rectangles are CRect.
struct SPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const SPoint&) const = default;
};

struct SSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const SSize&) const = default;
};

// A native window the back end adopts (a GtkWidget on this platform).
using NativeWindowHandle = void*;

} // namespace veko::gui

#pragma once

#include <cstdint>

#include "veko/errors/CException.h"

namespace veko::gui {

// Scans have one plane only.
inline void checkPlane(int32_t plane) {
  if (plane != 0) throw CInvalidArgError(String(), String());
}

} // namespace veko::gui

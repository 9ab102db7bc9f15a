#pragma once

#include <cstdint>

namespace veko {

// Flags of ISystem::setPowerRequest; they combine by bitwise or. The value
// 1 has no meaning.
enum PowerRequest : uint32_t {
  PowerRequestNone = 0,
  // Keep the request until it is changed.
  PowerRequestContinuous = 2,
  PowerRequestDisplay = 4,
  PowerRequestSystem = 8,
};

inline PowerRequest operator|(PowerRequest a, PowerRequest b) {
  return static_cast<PowerRequest>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

} // namespace veko

#pragma once

#include <cstdint>
#include <functional>

#include "graphics/components/seams/ScopedSeam.h"

namespace graphics::components::seams {

using ClockSource = std::function<int64_t()>;

// Milliseconds of a steady clock; only differences mean anything.
int64_t getSteadyMillis();
// An empty source restores std::chrono::steady_clock.
void setClockSource(ClockSource source);
ClockSource& clockSlot();

// A clock that stands still until the test advances it.
class ScopedManualClock : public ScopedSeam<int64_t> {
public:
  explicit ScopedManualClock(int64_t startMillis = 0) : ScopedSeam(clockSlot(), startMillis) {}
  void advance(int64_t millis) { value() += millis; }
  int64_t millis() const { return get(); }
};

} // namespace graphics::components::seams

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace graphics::components::seams {

using ClockSource = std::function<int64_t()>;

// Milliseconds of a steady clock; only differences mean anything.
int64_t getSteadyMillis();
// An empty source restores std::chrono::steady_clock.
void setClockSource(ClockSource source);

// A clock that stands still until the test advances it.
class ScopedManualClock {
public:
  explicit ScopedManualClock(int64_t startMillis = 0);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  void advance(int64_t millis) { *now += millis; }
  int64_t millis() const { return *now; }

private:
  std::shared_ptr<int64_t> now;
  ClockSource previous;
};

} // namespace graphics::components::seams

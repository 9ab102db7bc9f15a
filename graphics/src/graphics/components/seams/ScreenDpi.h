#pragma once

#include <cstdint>

namespace graphics::components::seams {

// The screen resolution editor drawing scales by: the system's unless set.
int32_t getScreenDpi();
// 0 restores the system's resolution.
void setScreenDpi(int32_t dpi);
// pixels at 96 dpi scaled to the screen, in integer arithmetic.
int32_t scaleToScreen(int32_t pixels);

// Reports a fixed resolution for its lifetime.
class ScopedScreenDpi {
public:
  explicit ScopedScreenDpi(int32_t dpi);
  ~ScopedScreenDpi();
  ScopedScreenDpi(const ScopedScreenDpi&) = delete;
  ScopedScreenDpi& operator=(const ScopedScreenDpi&) = delete;

private:
  int32_t previous;
};

} // namespace graphics::components::seams

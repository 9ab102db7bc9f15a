#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "veko/base/P.h"
#include "veko/gui/system/IWindowSystem.h"

namespace veko::gui {

// Makes the process's window system; the back end installs one.
using WindowSystemFactory = P<IWindowSystem> (*)();
void setWindowSystemFactory(WindowSystemFactory factory);

// The process-wide window system: the singleton factory's IWindowSystem,
// made on first use by the installed factory (or the one already entered in
// the registry as "default") and entered as "default". Throws
// CNoSuchObjectError when there is neither.
P<IWindowSystem> getWindowSystem();

// value * dpi / 96 in 64 bits, truncated toward zero.
int32_t scaleToDpi(int32_t value, int32_t dpi);
// A length given for 96 dpi at the first display's dpi.
int32_t scaleToDisplayDpi(int32_t value);
// The first display's dpi, 96 without displays; looked up once per process.
int32_t getDisplayDpi();

// A dpi looked up once, on the first get, however many threads ask at the
// same time; the others wait for that one answer.
class CDisplayDpiCache {
public:
  using Source = int32_t (*)();
  explicit CDisplayDpiCache(Source source) : source(source) {}
  int32_t get();

private:
  Source source;
  std::once_flag once;
  std::atomic<int32_t> dpi{-1};
};

// The first display's logical dpi from the system object; 96 when it
// reports no display.
int32_t lookUpDisplayDpi();

} // namespace veko::gui

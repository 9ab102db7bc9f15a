#include <chrono>

#include <wx/window.h>
#include <wx/utils.h>

#include "graphics/components/seams/Clock.h"
#include "graphics/components/seams/ModifierKeys.h"
#include "graphics/components/seams/Pointer.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "veko/system/ISystemInformation.h"

namespace graphics::components::seams {

namespace {
// All seams are read and set on the GUI thread only.
ModifierKeySource& keySource() {
  static ModifierKeySource source;
  return source;
}
PointerSource& pointerSource() {
  static PointerSource source;
  return source;
}
ClockSource& clockSource() {
  static ClockSource source;
  return source;
}
int32_t& dpiOverride() {
  static int32_t dpi = 0;
  return dpi;
}
} // namespace

ModifierKeys getModifierKeys() {
  if (keySource()) return keySource()();
  ModifierKeys keys;
  keys.shift = wxGetKeyState(WXK_SHIFT);
  keys.alt = wxGetKeyState(WXK_ALT);
  keys.control = wxGetKeyState(WXK_CONTROL);
  return keys;
}

void setModifierKeySource(ModifierKeySource source) { keySource() = std::move(source); }

ScopedModifierKeys::ScopedModifierKeys(ModifierKeys keys)
    : held(std::make_shared<ModifierKeys>(keys)), previous(keySource()) {
  keySource() = [state = held] { return *state; };
}

ScopedModifierKeys::~ScopedModifierKeys() { keySource() = std::move(previous); }

wxPoint getPointerPosition() {
  if (pointerSource()) return pointerSource()();
  return ::wxGetMousePosition();
}

void setPointerSource(PointerSource source) { pointerSource() = std::move(source); }

ScopedPointer::ScopedPointer(wxPoint position)
    : held(std::make_shared<wxPoint>(position)), previous(pointerSource()) {
  pointerSource() = [state = held] { return *state; };
}

ScopedPointer::~ScopedPointer() { pointerSource() = std::move(previous); }

int32_t getScreenDpi() {
  if (dpiOverride() > 0) return dpiOverride();
  int32_t dpi = veko::getSystemInformation()->getPrimaryMonitorDpi();
  return dpi > 0 ? dpi : 96;
}

void setScreenDpi(int32_t dpi) { dpiOverride() = dpi > 0 ? dpi : 0; }

int32_t scaleToScreen(int32_t pixels) {
  return static_cast<int32_t>(int64_t{pixels} * getScreenDpi() / 96);
}

ScopedScreenDpi::ScopedScreenDpi(int32_t dpi) : previous(dpiOverride()) { setScreenDpi(dpi); }

ScopedScreenDpi::~ScopedScreenDpi() { dpiOverride() = previous; }

int64_t getSteadyMillis() {
  if (clockSource()) return clockSource()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void setClockSource(ClockSource source) { clockSource() = std::move(source); }

ScopedManualClock::ScopedManualClock(int64_t startMillis)
    : now(std::make_shared<int64_t>(startMillis)), previous(clockSource()) {
  clockSource() = [state = now] { return *state; };
}

ScopedManualClock::~ScopedManualClock() { clockSource() = std::move(previous); }

} // namespace graphics::components::seams

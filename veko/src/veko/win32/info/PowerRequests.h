#pragma once

#include <cstdint>

namespace veko::win32 {

// Windows' thread execution state on a Linux desktop, through D-Bus with
// libsystemd's sd-bus loaded at run time:
// - continuous and "system": a sleep and idle inhibitor of logind, held
//   until the next request;
// - continuous and "display": an inhibitor of the desktop's screen saver
//   (org.freedesktop.ScreenSaver), held the same way;
// - without the continuous flag any held inhibitors end, and "system" or
//   "display" reset the session's idle time once, as Windows resets its
//   idle timers.
// Answers whether every part of the request was carried out; a request of
// no flags only ends the held inhibitors and succeeds.
bool applyPowerRequest(uint32_t flags);

} // namespace veko::win32

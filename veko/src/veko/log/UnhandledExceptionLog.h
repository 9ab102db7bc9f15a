#pragma once

namespace veko {

// Logs an unhandled exception at ERROR level through the live log manager,
// if there is one; answers whether a sink took it. Never throws, and gives
// up (false) rather than wait long for a manager that is busy, so it is
// safe from any thread, inside a sink and during shut-down.
bool logUnhandledException(const char* where, const char* what) noexcept;

} // namespace veko

#pragma once

#include <cstdint>

namespace veko::win32 {

class CTimer;

// Linux stand-in for the asynchronous procedure calls of waitable timers:
// a timer started on a thread is bound to it, and its expiries are handled
// only when that thread waits alertably. Expiries that come while the
// thread is busy are handled as one.
namespace alertable {

// Binds a running timer (its timerfd) to the calling thread; the id names
// the binding.
uint64_t bindTimer(CTimer* timer, int fd);
// Ends a binding. From another thread it waits for a call of the timer that
// runs there; inside the timer's own call it returns at once.
void unbindTimer(uint64_t id);

// An alertable wait of the calling thread: waits at most timeoutMs for a
// timer of the thread to expire and runs the call of every expired one.
void wait(uint32_t timeoutMs);

} // namespace alertable
} // namespace veko::win32

#pragma once

#include <cstdint>
#include <vector>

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

// For a loop that polls the thread's timers itself and calls wait(0) when
// one is readable: the descriptors of the calling thread's bound timers.
// Answers a count that changes whenever any binding is made or ended; a
// binding of the thread also wakes the thread's message queue then.
uint64_t getThreadTimerFds(std::vector<int>& fds);

} // namespace alertable
} // namespace veko::win32

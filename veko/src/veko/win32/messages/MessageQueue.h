#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace veko::win32 {

// Linux stand-in for the window-message machinery: every thread has a
// message queue of its own, made on first use. Message windows are handles
// bound to the queue of the thread that made them; messages posted to a
// window (from any thread) and the ticks of its timers are taken from that
// queue by that thread alone, as GetMessage and PeekMessage do.

// A window handle: never reused within a process; 0 names no window.
using WindowHandle = uint64_t;
inline constexpr WindowHandle NoWindow = 0;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_DEVICECHANGE = 0x0219;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_APP = 0x8000;

// One message taken from a thread's queue.
struct SMessage {
  WindowHandle window = NoWindow;
  uint32_t message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // Milliseconds on the monotonic clock when the message was queued.
  uint64_t time = 0;
};

class CMessageWindow;

namespace messages {

// The message filter: window 0 takes messages of every window of the thread
// (and those posted to no window); a range of 0..0 takes every message.
struct SFilter {
  WindowHandle window = NoWindow;
  uint32_t first = 0;
  uint32_t last = 0;
};

// Binds a new handle to the calling thread's queue, naming `window` as the
// object that its messages are dispatched to.
WindowHandle createWindow(CMessageWindow* window);
// Unbinds the handle; its queued messages and timers go with it.
void destroyWindow(WindowHandle window);
// The object of a window of the calling thread; null for an unknown handle
// or a window of another thread.
CMessageWindow* getWindowObject(WindowHandle window);

// Safe from any thread. False when the window no longer exists.
bool postMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Asks the calling thread's loop to end: WM_QUIT with the exit code as
// wParam is taken once the posted messages before it are gone.
void postQuitMessage(int32_t exitCode);

// Waits for the next message that passes the filter. 1 for a message, 0 for
// WM_QUIT, -1 for a filter naming a window that is not the thread's.
int32_t getMessage(SMessage& message, const SFilter& filter = {});
// Takes (or with `remove` false only looks at) the next message that passes
// the filter, without waiting.
bool peekMessage(SMessage& message, const SFilter& filter, bool remove);
// Hands the message to its window's handleMessage; 0 when it names no
// window of the thread.
LRESULT dispatchMessage(const SMessage& message);
// What a window answers to a message it does not handle.
LRESULT defWindowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Window timers: the queue makes a WM_TIMER (wParam the id) when a timer
// is due and no posted message is waiting; a timer has at most one tick
// pending, so ticks missed while the thread was busy are not made up. The
// same id on the same window replaces the timer. Returns the id, or 0 when
// the window is not one of the thread's or the id is 0.
uintptr_t setTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs);
bool killTimer(WindowHandle window, uintptr_t id);

// For a thread whose waits belong to another event loop (the GLib main loop
// of the GUI thread), which polls the queue instead of waiting in getMessage.
// The calling thread's wake descriptor, an eventfd made on first use and
// closed with the queue: it turns readable on every message posted to the
// thread, every change of its timers and every quit request.
int getWakeFd();
// Makes the calling thread's wake descriptor unreadable again; what woke it
// stays in the queue.
void clearWake();
// Something that wakes the calling thread's queue from any thread, as a post
// does; it keeps the queue alive.
std::function<void()> getThreadWaker();
// When the calling thread's next window timer is due; none without timers.
std::optional<std::chrono::steady_clock::time_point> getNextTimerDue();

} // namespace messages
} // namespace veko::win32

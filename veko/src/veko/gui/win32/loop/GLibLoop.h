#pragma once

namespace veko::win32 {
class CSystem;
} // namespace veko::win32

namespace veko::gui::win32 {

// Joins the calling thread's message queue to the default GLib main context,
// which this thread (the GUI thread) iterates. A source on that context polls
// the queue's wake descriptor and the thread's alertable timers, times out at
// the thread's next window timer, runs expired timers and dispatches the
// queue as the root object's work loop does: message handlers first, then the
// window; WM_QUIT requests the quit; workers and posted actions run on the
// ticks of the worker timer. While it is installed, the system's
// waitAndDispatchMessage (runMessageLoopOnce) is one blocking iteration of the
// context and its runWorkLoop iterates the context until a quit is requested.
//
// The system defaults to the root object. False when the thread has the loop
// installed already.
bool installGLibLoop(veko::win32::CSystem* system = nullptr);
// Removes the calling thread's source and loop driver; nothing when none is
// installed.
void uninstallGLibLoop();
bool isGLibLoopInstalled();

} // namespace veko::gui::win32

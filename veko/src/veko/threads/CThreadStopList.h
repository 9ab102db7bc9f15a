#pragma once

namespace veko {

// The library's own long-lived threads (pipe servers, remote-call servers,
// the volume watcher) must end before the process tears its singletons
// and statics down. Their owners enter themselves here while the thread
// runs; at exit, whatever is still entered is stopped and joined, newest
// first, before anything it uses goes.
class CThreadStopList {
public:
  // Ends and joins the owner's thread; must not throw.
  using StopFunction = void (*)(void* owner);

  // Enters an owner whose thread runs; entering it again changes nothing.
  static void add(void* owner, StopFunction stop);
  // Takes an owner out. When the exit path is stopping it on another thread
  // meanwhile, returns once that stop is over, so the owner may then go.
  static void remove(void* owner);
  // Stops every entered owner; runs at exit, before the singletons go.
  static void stopAll();
};

} // namespace veko

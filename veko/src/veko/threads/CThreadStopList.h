#pragma once

namespace veko {

// The library's own threads (pipe servers, remote-call servers, the volume
// watcher, and through CListedThread a child's exit waiter and the name
// look-ups) must end before the process tears its singletons and statics
// down. Their owners enter themselves here while the thread runs; at exit,
// whatever is still entered is stopped and joined, newest first, before
// anything it uses goes.
class CThreadStopList {
public:
  // Ends and joins the owner's thread; must not throw.
  using StopFunction = void (*)(void* owner);

  // Enters an owner whose thread runs; entering it again changes nothing.
  static void add(void* owner, StopFunction stop);
  // Takes an owner out, as its own stop does. When the exit path is
  // stopping it meanwhile, that stop goes on.
  static void remove(void* owner);
  // Takes an owner out before it is destroyed: when the exit path is
  // stopping it on another thread, returns once that stop is over.
  static void removeBeforeDestruction(void* owner);
  // Stops every entered owner; runs at exit, before the singletons go.
  static void stopAll();
};

} // namespace veko

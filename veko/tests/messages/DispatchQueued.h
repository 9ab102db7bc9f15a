#pragma once

#include "veko/win32/messages/MessageQueue.h"

namespace veko::test {

// Dispatches every message of the calling thread that is queued now.
inline int dispatchQueued() {
  int count = 0;
  win32::SMessage m;
  while (win32::messages::peekMessage(m, win32::messages::SFilter{}, true)) {
    win32::messages::dispatchMessage(m);
    ++count;
  }
  return count;
}

} // namespace veko::test

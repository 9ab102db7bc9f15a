#include "veko/process/IProcess.h"

namespace veko {

void IProcess::addExitCallback(ExitCallback callback) {
  {
    std::lock_guard<std::mutex> guard(exitMutex);
    if (!exitNotified) {
      exitCallbacks.push_back(std::move(callback));
      return;
    }
  }
  callback(this);
}

void IProcess::notifyExited() {
  std::vector<ExitCallback> callbacks;
  {
    std::lock_guard<std::mutex> guard(exitMutex);
    if (exitNotified) return;
    exitNotified = true;
    callbacks.swap(exitCallbacks);
  }
  // Outside the lock, so a callback may add another (told at once).
  for (ExitCallback& c : callbacks) c(this);
}

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/sync/TCallbackList.h"

namespace veko {

// A periodic timer whose callbacks run on the thread that started it, and
// only while that thread waits alertably (IThreadManager::yield(true)).
class ITimer : public virtual IBase {
public:
  // Told at each expiry with the timer; callers add theirs.
  TCallbackList<ITimer> callbacks;

  // Takes effect at the next start.
  virtual void setInterval(uint32_t ms) = 0;
  virtual uint32_t getInterval() = 0;
  // Makes the timer stop after each first expiry, for good, then starts it.
  virtual void startOnce() = 0;
  // Nothing when it runs already.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isRunning() = 0;
};

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/time/ITimer.h"
#include "veko/time/ITimerManager.h"

namespace veko::win32 {

// A waitable timer. Linux stand-in: a timerfd bound to the thread that
// started it; its callbacks run there, inside that thread's alertable waits
// (AlertableWait.h), once for every expiry or run of missed expiries.
class CTimer : public CObject, public virtual ITimer {
public:
  CTimer() = default;
  ~CTimer() override;
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  static P<CTimer>& create(P<CTimer>& out);

  void setInterval(uint32_t ms) override;
  uint32_t getInterval() override;
  void startOnce() override;
  void start() override;
  void stop() override;
  bool isRunning() override;

  // The expiry, on the starting thread: every callback in list order, then
  // a stop when the timer is single-shot.
  void onExpired();

private:
  int fd = -1;
  uint64_t binding = 0;
  uint32_t interval = 1000;
  bool singleShot = false;
};

class CTimerManager : public CObject, public virtual ITimerManager {
public:
  P<ITimer> createTimer() override;
};

} // namespace veko::win32

#pragma once

#include <cstdint>

#include "veko/win32/messages/CMessageWindow.h"

namespace veko::win32 {

// A message window that runs a window timer and tells its listeners at each
// tick, on the window's thread. Ticks that piled up while the thread was
// busy reach the listeners once; stopping discards ticks still queued.
class CWindowTimer : public CMessageWindow {
public:
  class ITimerListener : public virtual IBase {
  public:
    virtual void onTimer(CWindowTimer* timer) = 0;
  };

  // The identifier asked of the queue for every window timer.
  static constexpr uintptr_t TimerId = 17;

  // An interval of 0 leaves it unset; any other goes through setInterval.
  explicit CWindowTimer(WindowHandle parent = NoWindow, int32_t intervalMs = 0);
  ~CWindowTimer() override;

  static P<CWindowTimer>& create(P<CWindowTimer>& out, WindowHandle parent, int32_t intervalMs = 0);

  using CMessageWindow::addListener;
  using CMessageWindow::removeListener;
  void addListener(ITimerListener* listener);
  bool removeListener(ITimerListener* listener);

  // Throws CInvalidArgError for 0 or less, leaving the timer as it was; a
  // running timer restarts with the new interval.
  void setInterval(int32_t intervalMs);
  int32_t getInterval() const { return interval; }
  void start();
  void stop();
  bool isRunning() const { return timerId != 0; }

  LRESULT handleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
  void discardQueuedTicks();

  int32_t interval = 0;
  uintptr_t timerId = 0;
  TFrailArray<ITimerListener> timerListeners;
};

} // namespace veko::win32

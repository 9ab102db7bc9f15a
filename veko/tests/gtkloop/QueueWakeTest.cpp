/*
 * Checks what lets an outside poll loop stand in for a blocking wait on the thread's queue. The
 * first test drives the wake descriptor through a table of changes, clearing it before each one,
 * and then takes the messages out. The other two ask when the next window timer is due and which
 * descriptors the thread's alertable timers poll. Queue and timers belong to the calling thread,
 * so what a change is made to and where its effect is read must be the same thread.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "veko/time/ITimer.h"
#include "veko/time/ITimerManager.h"
#include "veko/win32/messages/AlertableWait.h"
#include "veko/win32/messages/CMessageWindow.h"
#include "veko/win32/messages/MessageQueue.h"

// What a loop polling the thread's queue relies on: the wake descriptor,
// the next timer's due time and the thread's timer descriptors.
namespace veko::test {

namespace messages = win32::messages;
using win32::CMessageWindow;

namespace {

// The zero timeout asks without waiting, and nothing is read from the descriptor, so asking leaves
// it as it was. POLLIN is tested as well because poll also returns 1 for an error or a closed
// descriptor.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace

TEST(QueueWake, EveryPostTimerChangeAndQuitMakesTheWakeDescriptorReadable) {
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  win32::WindowHandle handle = window->getHandle();
  P<ITimer> alertableTimer = getTimerManager()->createTimer();
  // The order matters: the kill needs timer 5 from the row before it, and the stop needs the
  // started timer. Rows that use another thread join it, so the change is complete before the
  // descriptor is checked.
  const struct {
    const char* name;
    std::function<void()> change;
  } rows[] = {
      {"post from another thread", [&] { std::thread([&] { window->postMessage(win32::WM_USER, 0, 0); }).join(); }},
      {"window timer set", [&] { messages::setTimer(handle, 5, 1000); }},
      {"window timer killed from another thread", [&] { std::thread([&] { messages::killTimer(handle, 5); }).join(); }},
      {"quit request", [] { messages::postQuitMessage(0); }},
      {"alertable timer started", [&] { alertableTimer->start(); }},
      {"alertable timer stopped from another thread", [&] { std::thread([&] { alertableTimer->stop(); }).join(); }},
  };
  int fd = messages::getWakeFd();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(messages::getWakeFd(), fd);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Without this a wake left by the row before would let a row pass that wakes nothing.
    messages::clearWake();
    EXPECT_FALSE(readable(fd));
    row.change();
    EXPECT_TRUE(readable(fd));
  }
  // Clearing leaves what woke it in the queue.
  messages::clearWake();
  EXPECT_FALSE(readable(fd));
  win32::SMessage m;
  // The window's filter picks the post first; the unfiltered peek then comes to the quit.
  EXPECT_TRUE(messages::peekMessage(m, messages::SFilter{handle}, true));
  EXPECT_EQ(m.message, win32::WM_USER);
  EXPECT_TRUE(messages::peekMessage(m, messages::SFilter{}, true));
  EXPECT_EQ(m.message, win32::WM_QUIT);
}

TEST(QueueWake, TheNextTimerIsDueAtItsInterval) {
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  EXPECT_FALSE(messages::getNextTimerDue().has_value());
  auto before = std::chrono::steady_clock::now();
  messages::setTimer(window->getHandle(), 1, 500);
  messages::setTimer(window->getHandle(), 2, 200);
  auto after = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> due = messages::getNextTimerDue();
  ASSERT_TRUE(due.has_value());
  // The timer was set at some moment between the two clock readings, so its due time lies between
  // both plus 200 ms. The 500 ms timer, set first, must not win.
  EXPECT_GE(*due, before + std::chrono::milliseconds(200));
  EXPECT_LE(*due, after + std::chrono::milliseconds(200));
  // Another thread's timers are not this thread's.
  bool otherHasTimer = true;
  std::thread([&] { otherHasTimer = messages::getNextTimerDue().has_value(); }).join();
  EXPECT_FALSE(otherHasTimer);
  // Neither timer is killed by hand: they end with their window.
  window = nullptr;
  EXPECT_FALSE(messages::getNextTimerDue().has_value());
}

TEST(QueueWake, TheThreadsTimerDescriptorsFollowStartAndStop) {
  std::vector<int> fds;
  // The returned number changes whenever a timer starts or stops, so a poller can compare it to
  // learn that its list of descriptors is out of date.
  uint64_t before = win32::alertable::getThreadTimerFds(fds);
  EXPECT_TRUE(fds.empty());
  P<ITimer> timer = getTimerManager()->createTimer();
  timer->start();
  uint64_t started = win32::alertable::getThreadTimerFds(fds);
  EXPECT_NE(started, before);
  EXPECT_EQ(fds.size(), 1u);
  // The -1 put in beforehand shows that the call empties the vector and does not merely add to it.
  std::vector<int> otherFds{-1};
  std::thread([&] { win32::alertable::getThreadTimerFds(otherFds); }).join();
  EXPECT_TRUE(otherFds.empty());
  timer->stop();
  EXPECT_NE(win32::alertable::getThreadTimerFds(fds), started);
  EXPECT_TRUE(fds.empty());
}

} // namespace veko::test

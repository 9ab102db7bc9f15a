#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "veko/gui/win32/loop/GLibLoop.h"
#include "veko/system/IAction.h"
#include "veko/system/IWorkLoopListener.h"
#include "veko/time/ITimer.h"
#include "veko/time/ITimerManager.h"
#include "veko/win32/messages/CWindowTimer.h"
#include "veko/win32/messages/LoopDriver.h"
#include "veko/win32/system/CSystem.h"

// The platform layer's queue of the GUI thread (here the main thread) under
// the GLib main loop. Waits end on deadlines; the helpers below never add a
// periodic wake-up of their own, so a wake-up the queue fails to give shows
// as a missed deadline.
namespace veko::test {

using win32::CMessageWindow;
using win32::CSystem;
using win32::CWindowTimer;
using win32::SMessage;
using Clock = std::chrono::steady_clock;

namespace {

// Long enough for a loaded machine; what is awaited ends a wait at once.
constexpr auto Deadline = std::chrono::seconds(30);

// Iterates the default context, blocking, until the condition holds or the
// deadline's own source fires; true when it held before. (The iteration
// that the deadline wakes may dispatch what a lost wake-up held back.)
bool iterateUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = Deadline) {
  bool expired = false;
  guint deadline = g_timeout_add(static_cast<guint>(timeout.count()), [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &expired);
  while (!condition() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (expired) return false;
  g_source_remove(deadline);
  return true;
}

// What is ready now, without waiting.
void iteratePending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// The GUI thread is busy (not iterating) for a while.
void stayBusy(std::chrono::milliseconds span) {
  Clock::time_point until = Clock::now() + span;
  while (Clock::now() < until) {
  }
}

// Counts the polls of the default context that may block, so that another
// thread can act once the GUI thread waits in one: what it posts then must
// wake the poll.
class CPollWatch {
public:
  CPollWatch() {
    watch = this;
    g_main_context_set_poll_func(nullptr, &CPollWatch::poll);
  }
  ~CPollWatch() {
    g_main_context_set_poll_func(nullptr, nullptr);
    watch = nullptr;
  }
  CPollWatch(const CPollWatch&) = delete;
  CPollWatch& operator=(const CPollWatch&) = delete;

  uint64_t count() {
    std::lock_guard<std::mutex> guard(mutex);
    return polls;
  }
  // On another thread: waits for a blocking poll after `seen` polls.
  bool waitForPollAfter(uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, Deadline, [&] { return polls > seen; });
  }

private:
  static gint poll(GPollFD* fds, guint count, gint timeout) {
    if (timeout != 0) {
      std::lock_guard<std::mutex> guard(watch->mutex);
      ++watch->polls;
      watch->changed.notify_all();
    }
    return g_poll(fds, count, timeout);
  }

  static inline CPollWatch* watch = nullptr;
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t polls = 0;
};

class CListener : public CObject, public virtual CMessageWindow::IMessageListener {
public:
  void onMessage(uint32_t message, win32::WPARAM, win32::LPARAM) override {
    messages.push_back(message);
    threads.push_back(std::this_thread::get_id());
    depths.push_back(g_main_depth());
  }
  std::vector<uint32_t> messages;
  std::vector<std::thread::id> threads;
  std::vector<int> depths;
};

class CHandler : public CObject, public virtual win32::IWin32SystemMessageHandler {
public:
  explicit CHandler(uint32_t consumed) : consumed(consumed) {}
  bool handleMessage(SMessage* message) override {
    seen.push_back(message->message);
    return message->message == consumed;
  }
  uint32_t consumed;
  std::vector<uint32_t> seen;
};

class CAction : public CObject, public virtual IAction {
public:
  explicit CAction(std::function<void()> body) : body(std::move(body)) {}
  void run() override { body(); }
  std::function<void()> body;
};

class CWorker : public CObject, public virtual IWorker {
public:
  explicit CWorker(std::function<void()> body) : body(std::move(body)) {}
  void work() override { body(); }
  int32_t getInterval() override { return 0; }
  void setManager(IWorkerManager*) override {}
  void detach(IWorkerManager*) override {}
  std::function<void()> body;
};

class CIdleListener : public CObject, public virtual IWorkLoopListener {
public:
  explicit CIdleListener(std::function<void()> body) : body(std::move(body)) {}
  void onIdle() override { body(); }
  std::function<void()> body;
};

class CTickCounter : public CObject, public virtual CWindowTimer::ITimerListener {
public:
  void onTimer(CWindowTimer*) override { ++ticks; }
  int ticks = 0;
};

// A system object of the main thread with the GLib loop installed; its
// worker timer is stopped unless a test needs its cycles, so nothing but
// the test's own messages and timers wakes the loop.
class GLibLoopTest : public ::testing::Test {
public:
  void SetUp() override {
    iteratePending();
    system = makeP<CSystem>();
    system->getWorkerTimer()->stop();
    ASSERT_TRUE(gui::win32::installGLibLoop(system.get()));
    CMessageWindow::create(window);
    window->addListener(listener.get());
  }
  void TearDown() override {
    window->removeListener(listener.get());
    window = nullptr;
    gui::win32::uninstallGLibLoop();
    system = nullptr;
    iteratePending();
  }

  void postFromAnotherThread(uint32_t message) {
    P<CMessageWindow> target = window;
    std::thread([target, message] { target->postMessage(message, 0, 0); }).join();
  }

  P<CSystem> system;
  P<CMessageWindow> window;
  P<CListener> listener = makeP<CListener>();
};

} // namespace

TEST_F(GLibLoopTest, InstallsOncePerThreadAndDrivesTheSystemLoops) {
  EXPECT_TRUE(gui::win32::isGLibLoopInstalled());
  EXPECT_FALSE(gui::win32::installGLibLoop(system.get()));
  EXPECT_NE(win32::messages::getLoopDriver(), nullptr);
  bool otherThreadHasDriver = true;
  std::thread([&] { otherThreadHasDriver = win32::messages::getLoopDriver() != nullptr; }).join();
  EXPECT_FALSE(otherThreadHasDriver);
}

// The worker timer is off: only the wake of the post can end the poll.
TEST_F(GLibLoopTest, AMessagePostedFromAnotherThreadIsDispatchedOnTheGUIThreadAfterTheHandlers) {
  P<CHandler> handler = makeP<CHandler>(win32::WM_USER + 6);
  system->addMessageHandler(handler.get());
  CPollWatch polls;
  uint64_t seen = polls.count();
  P<CMessageWindow> target = window;
  std::thread poster([&polls, seen, target] {
    polls.waitForPollAfter(seen);
    target->postMessage(win32::WM_USER + 6, 0, 0);
    target->postMessage(win32::WM_USER + 5, 0, 0);
  });
  EXPECT_TRUE(iterateUntil([&] { return !listener->messages.empty(); }));
  poster.join();
  system->removeMessageHandler(handler.get());

  EXPECT_EQ(handler->seen, (std::vector<uint32_t>{win32::WM_USER + 6, win32::WM_USER + 5}));
  // The handler consumed the first; the window got only the second.
  ASSERT_EQ(listener->messages, std::vector<uint32_t>{win32::WM_USER + 5});
  EXPECT_EQ(listener->threads[0], std::this_thread::get_id());
}

// The GUI thread is busy for several intervals; the ticks that piled up
// meanwhile reach the listeners once.
TEST_F(GLibLoopTest, PiledUpTimerTicksMerge) {
  constexpr auto Interval = std::chrono::milliseconds(100);
  const struct {
    const char* name;
    bool windowTimer;
  } rows[] = {{"window timer", true}, {"alertable timer", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    int calls = 0;
    P<CWindowTimer> windowTimer;
    P<CTickCounter> counter = makeP<CTickCounter>();
    P<ITimer> timer;
    if (row.windowTimer) {
      CWindowTimer::create(windowTimer, window->getHandle(), static_cast<int32_t>(Interval.count()));
      windowTimer->addListener(counter.get());
      windowTimer->start();
    } else {
      timer = getTimerManager()->createTimer();
      timer->callbacks.add([&](ITimer*) { ++calls; });
      timer->setInterval(static_cast<uint32_t>(Interval.count()));
      timer->start();
    }
    auto count = [&] { return row.windowTimer ? counter->ticks : calls; };
    stayBusy(Interval * 5 + Interval / 2);
    ASSERT_TRUE(iterateUntil([&] { return count() >= 1; }));
    Clock::time_point first = Clock::now();
    iteratePending();
    if (Clock::now() - first < Interval) {
      EXPECT_EQ(count(), 1);
    }
    // And the timer goes on ticking.
    EXPECT_TRUE(iterateUntil([&] { return count() >= 2; }));
    if (windowTimer) {
      windowTimer->stop();
      windowTimer->removeListener(counter.get());
    }
    if (timer) timer->stop();
  }
}

TEST_F(GLibLoopTest, PostedActionsAndWorkersRunWhileGLibDispatches) {
  system->getWorkerTimer()->start();
  std::thread::id actionThread;
  std::thread::id workerThread;
  int glibTicks = 0;
  P<CWorker> worker = makeP<CWorker>([&] { workerThread = std::this_thread::get_id(); });
  system->addWorker(worker.get());
  P<CAction> action = makeP<CAction>([&] { actionThread = std::this_thread::get_id(); });
  std::thread([&] { system->postAction(action.get()); }).join();
  guint tick = g_timeout_add(10, [](gpointer n) -> gboolean {
    ++*static_cast<int*>(n);
    return G_SOURCE_CONTINUE;
  }, &glibTicks);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  struct SWatch {
    GMainLoop* loop;
    std::thread::id* action;
    std::thread::id* worker;
  } watch{loop, &actionThread, &workerThread};
  guint check = g_idle_add([](gpointer w) -> gboolean {
    auto* watch = static_cast<SWatch*>(w);
    if (*watch->action != std::thread::id() && *watch->worker != std::thread::id()) g_main_loop_quit(watch->loop);
    return G_SOURCE_CONTINUE;
  }, &watch);
  guint deadline = g_timeout_add(static_cast<guint>(std::chrono::milliseconds(Deadline).count()),
                                 [](gpointer l) -> gboolean {
                                   g_main_loop_quit(static_cast<GMainLoop*>(l));
                                   return G_SOURCE_REMOVE;
                                 },
                                 loop);
  g_main_loop_run(loop);
  g_source_remove(check);
  g_source_remove(deadline);
  g_source_remove(tick);
  g_main_loop_unref(loop);
  system->removeWorker(worker.get());

  EXPECT_EQ(actionThread, std::this_thread::get_id());
  EXPECT_EQ(workerThread, std::this_thread::get_id());
  EXPECT_GT(glibTicks, 0);
}

// A modal loop inside a GLib callback: each runMessageLoopOnce is one
// iteration of the context, serving GLib's sources and the queue alike.
TEST_F(GLibLoopTest, ANestedRunMessageLoopOnceServesAnIdleCallbackAndAPostedMessage) {
  struct SNested {
    GLibLoopTest* test;
    bool idleRan = false;
    int idleDepth = 0;
    bool outerDone = false;
  } nested{this};
  g_idle_add([](gpointer n) -> gboolean {
    auto* nested = static_cast<SNested*>(n);
    g_idle_add([](gpointer m) -> gboolean {
      auto* nested = static_cast<SNested*>(m);
      nested->idleRan = true;
      nested->idleDepth = g_main_depth();
      return G_SOURCE_REMOVE;
    }, nested);
    nested->test->postFromAnotherThread(win32::WM_USER + 7);
    Clock::time_point end = Clock::now() + Deadline;
    while (!(nested->idleRan && !nested->test->listener->messages.empty()) && Clock::now() < end) {
      nested->test->system->waitAndDispatchMessage();
    }
    nested->outerDone = true;
    return G_SOURCE_REMOVE;
  }, &nested);
  ASSERT_TRUE(iterateUntil([&] { return nested.outerDone; }));

  EXPECT_TRUE(nested.idleRan);
  EXPECT_EQ(nested.idleDepth, 2);
  ASSERT_EQ(listener->messages, std::vector<uint32_t>{win32::WM_USER + 7});
  EXPECT_EQ(listener->depths[0], 2);
}

// A message handler that runs a nested loop still gets the messages that
// come meanwhile: the queue's source dispatches recursively.
TEST_F(GLibLoopTest, AMessageHandlerRunningANestedLoopStillGetsMessages) {
  bool innerSeen = false;
  struct CModal : public CObject, public virtual win32::IWin32SystemMessageHandler {
    std::function<bool(SMessage*)> body;
    bool handleMessage(SMessage* m) override { return body(m); }
  };
  P<CModal> modal = makeP<CModal>();
  modal->body = [&](SMessage* m) {
    if (m->message != win32::WM_USER + 1) return false;
    postFromAnotherThread(win32::WM_USER + 2);
    Clock::time_point end = Clock::now() + Deadline;
    while (listener->messages.empty() && Clock::now() < end) system->waitAndDispatchMessage();
    innerSeen = !listener->messages.empty();
    return true;
  };
  system->addMessageHandler(modal.get());
  window->postMessage(win32::WM_USER + 1, 0, 0);
  EXPECT_TRUE(iterateUntil([&] { return innerSeen; }));
  system->removeMessageHandler(modal.get());
  EXPECT_EQ(listener->messages, std::vector<uint32_t>{win32::WM_USER + 2});
}

// Each way a quit comes ends runWorkLoop, which meanwhile serves GLib; a
// deadline source asks the quit itself and marks the row failed.
TEST_F(GLibLoopTest, AQuitRequestEndsRunWorkLoop) {
  enum class How { OtherThread, QuitMessage, IdleListener };
  const struct {
    const char* name;
    How how;
  } rows[] = {{"requestQuit from another thread", How::OtherThread},
              {"WM_QUIT posted in a GLib callback", How::QuitMessage},
              {"requestQuit by an idle listener", How::IdleListener}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CPollWatch polls;
    P<CSystem> own = makeP<CSystem>();
    own->getWorkerTimer()->stop();
    gui::win32::uninstallGLibLoop();
    ASSERT_TRUE(gui::win32::installGLibLoop(own.get()));

    struct SRun {
      CSystem* system;
      How how;
      bool glibServed = false;
      bool deadlineHit = false;
      std::thread quitter;
      CPollWatch* polls;
    } run{own.get(), row.how, false, false, {}, &polls};
    P<CIdleListener> idle;
    if (row.how == How::IdleListener) {
      idle = makeP<CIdleListener>([&] { if (run.glibServed) own->requestQuit(); });
      own->addWorkLoopListener(idle.get());
    }
    g_idle_add([](gpointer r) -> gboolean {
      auto* run = static_cast<SRun*>(r);
      run->glibServed = true;
      if (run->how == How::OtherThread) {
        run->quitter = std::thread([run, seen = run->polls->count()] {
          run->polls->waitForPollAfter(seen);
          run->system->requestQuit();
        });
      }
      if (run->how == How::QuitMessage) win32::messages::postQuitMessage(3);
      return G_SOURCE_REMOVE;
    }, &run);
    guint deadline = g_timeout_add(static_cast<guint>(std::chrono::milliseconds(Deadline).count()),
                                   [](gpointer r) -> gboolean {
                                     auto* run = static_cast<SRun*>(r);
                                     run->deadlineHit = true;
                                     run->system->requestQuit();
                                     return G_SOURCE_REMOVE;
                                   },
                                   &run);
    own->runWorkLoop();
    if (run.quitter.joinable()) run.quitter.join();
    if (!run.deadlineHit) g_source_remove(deadline);
    if (idle) own->removeWorkLoopListener(idle.get());

    EXPECT_TRUE(run.glibServed);
    EXPECT_FALSE(run.deadlineHit);
    EXPECT_TRUE(own->isQuitRequested());
    gui::win32::uninstallGLibLoop();
    own = nullptr;
    iteratePending();
  }
  ASSERT_TRUE(gui::win32::installGLibLoop(system.get()));
}

// Without the loop the system waits on its queue as before: GLib's sources
// are not served by runMessageLoopOnce.
TEST_F(GLibLoopTest, UninstalledTheSystemWaitsOnItsQueueAgain) {
  gui::win32::uninstallGLibLoop();
  EXPECT_EQ(win32::messages::getLoopDriver(), nullptr);
  bool idleRan = false;
  guint idle = g_idle_add([](gpointer f) -> gboolean {
    *static_cast<bool*>(f) = true;
    return G_SOURCE_REMOVE;
  }, &idleRan);
  postFromAnotherThread(win32::WM_USER + 3);
  system->waitAndDispatchMessage();
  EXPECT_EQ(listener->messages, std::vector<uint32_t>{win32::WM_USER + 3});
  EXPECT_FALSE(idleRan);
  g_source_remove(idle);
  ASSERT_TRUE(gui::win32::installGLibLoop(system.get()));
}

} // namespace veko::test

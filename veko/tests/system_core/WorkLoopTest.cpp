/*
 * Drives the work cycle of CSystem: workers, posted actions, window messages, idle listeners and
 * the quit. Small classes wrap lambdas as the interfaces the system calls, and what runs is mostly
 * noted in a log whose order is then compared. Fixture tests stop the worker timer and run cycles
 * themselves through work or runWorkLoop; the tests after them use a second thread or leave the
 * timer on. A test that enters runWorkLoop must arrange a quit first or from inside a callback or
 * another thread, or it never returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/system/IAction.h"
#include "veko/system/IWorkLoopListener.h"
#include "veko/win32/system/CSystem.h"

namespace veko::test {

using win32::CSystem;
using win32::SMessage;

namespace {

// Logs its name on each turn and then runs the optional hook, so the entry is there even when the
// hook removes the worker.
class CWorker : public CObject, public virtual IWorker {
public:
  CWorker(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  void work() override {
    log->push_back(name);
    if (onWork) onWork();
  }
  int32_t getInterval() override { return 0; }
  // The worker keeps no pointer to its manager, so ending the registration is up to the test's
  // removeWorker call.
  void setManager(IWorkerManager*) override {}
  void detach(IWorkerManager*) override {}
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> onWork;
};

// The body may run long after posting, so whatever it captures by reference must live until the
// cycle that runs it.
class CAction : public CObject, public virtual IAction {
public:
  explicit CAction(std::function<void()> body) : body(std::move(body)) {}
  void run() override { body(); }
  std::function<void()> body;
};

P<CAction> action(std::function<void()> body) { return makeP<CAction>(std::move(body)); }

class CIdleListener : public CObject, public virtual IWorkLoopListener {
public:
  explicit CIdleListener(std::function<void()> body) : body(std::move(body)) {}
  void onIdle() override { body(); }
  std::function<void()> body;
};

// Logs each message it is offered as its name and the message number. The lambda's answer decides:
// true consumes the message, false passes it on.
class CHandler : public CObject, public virtual win32::IWin32SystemMessageHandler {
public:
  CHandler(std::string name, std::vector<std::string>* log, std::function<bool(SMessage*)> answer)
      : name(std::move(name)), log(log), answer(std::move(answer)) {}
  bool handleMessage(SMessage* message) override {
    log->push_back(name + " " + std::to_string(message->message));
    return answer(message);
  }
  std::string name;
  std::vector<std::string>* log;
  std::function<bool(SMessage*)> answer;
};

// A callback owner that counts its calls.
class CCounter : public CObject {
public:
  void hit() { ++count; }
  int count = 0;
};

// Runs `call` on another thread and tells whether it returned within a
// generous time; the thread is left to finish on its own if it did not.
bool returnsFromAnotherThread(std::function<void()> call) {
  // Shared with the thread, which may still set the promise after this function gave up waiting
  // and returned. For the same reason the callers hand in a lambda that owns its system pointer.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([call = std::move(call), done] {
    call();
    done->set_value();
  }).detach();
  // A call blocked on a mutex shows up as a timeout and a false result, so a deadlock fails the
  // test instead of hanging it.
  return finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// A system object whose worker timer is stopped, so that nothing but the
// test runs its cycles; its message window stays.
class WorkLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    system = makeP<CSystem>();
    system->getWorkerTimer()->stop();
  }
  // Leaves the thread's queue empty for the next test of the same program.
  void TearDown() override {
    // Messages belong to the thread and not to the system object, so a quit message left here
    // would end the loop of the next test.
    SMessage m;
    while (win32::messages::peekMessage(m, win32::messages::SFilter{}, true)) {
    }
  }
  P<CWorker> worker(const char* name) { return makeP<CWorker>(name, &log); }
  void postToWindow(uint32_t message) { ASSERT_TRUE(system->getMessageWindow()->postMessage(message, 0, 0)); }

  std::vector<std::string> log;
  P<CSystem> system;
};

} // namespace

// Added as A, B, C and called as C, B, A; the second cycle repeats the same order.
TEST_F(WorkLoopTest, WorkersRunNewestFirstInEveryCycle) {
  P<CWorker> a = worker("A"), b = worker("B"), c = worker("C");
  system->addWorker(a.get());
  system->addWorker(b.get());
  system->addWorker(c.get());
  system->work();
  system->work();
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A", "C", "B", "A"}));
  for (CWorker* w : {a.get(), b.get(), c.get()}) system->removeWorker(w);
}

TEST_F(WorkLoopTest, AWorkerThatRemovesItselfLeavesTheOthersTheirTurn) {
  P<CWorker> a = worker("A"), b = worker("B"), c = worker("C");
  system->addWorker(a.get());
  system->addWorkerOwned(b.get());
  system->addWorker(c.get());
  // Runs in the middle of the cycle, while the manager is walking its workers. The local pointer b
  // keeps the object alive through its own removal, A must still get its turn, and the second
  // cycle logs only C and A.
  b->onWork = [this, &b] { system->removeWorker(b.get()); };
  system->work();
  system->work();
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A", "C", "A"}));
  system->removeWorker(a.get());
  system->removeWorker(c.get());
}

TEST_F(WorkLoopTest, ActionsRunFirstInFirstOutAndThoseTheyPostRunInTheSameCycle) {
  system->postAction(action([&] {
    log.push_back("A");
    // Posted while B is already waiting, so it runs behind B but still within the same call of
    // work: A, B, A2.
    system->postAction(action([&] { log.push_back("A2"); }).get());
  }).get());
  system->postAction(action([&] { log.push_back("B"); }).get());
  EXPECT_TRUE(log.empty()) << "posting runs nothing";
  system->work();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A2"}));
  log.clear();
  system->work();
  EXPECT_TRUE(log.empty()) << "each action runs once";
}

TEST_F(WorkLoopTest, ActionsPostedFromOtherThreadsRunOnTheCycleThread) {
  // Needs no lock: the posting threads only queue the actions, and the actions that fill it run
  // later on this thread.
  std::vector<std::thread::id> ranOn;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 10; ++i) system->postAction(action([&] { ranOn.push_back(std::this_thread::get_id()); }).get());
    });
  }
  for (std::thread& poster : posters) poster.join();
  system->work();
  // Four threads post ten actions each, and none may be lost.
  ASSERT_EQ(ranOn.size(), 40u);
  for (std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(WorkLoopTest, ANullActionIsRefused) {
  EXPECT_THROW(system->postAction(nullptr), CInvalidArgError);
  // The refused post must leave nothing in the queue that the next cycle would trip over.
  system->work();
}

TEST_F(WorkLoopTest, AnActionThatThrowsDoesNotStopTheOthers) {
  system->postAction(action([] { throw CError(String::fromLatin1("boom")); }).get());
  system->postAction(action([&] { log.push_back("B"); }).get());
  // The error of the first action stays inside the cycle: work returns normally, and B still runs.
  system->work();
  EXPECT_EQ(log, (std::vector<std::string>{"B"}));
}

TEST_F(WorkLoopTest, WorkDoneCallbacksFollowOnlyCyclesThatHandledSomething) {
  P<CCounter> counter = makeP<CCounter>();
  // The first argument is the owner, by which remove finds the entry later; true makes the entry
  // hold a reference to it.
  system->getWorkDoneCallbacks().add(counter.get(), true, counter.get(), &CCounter::hit);
  P<CWorker> a = worker("A");
  system->addWorker(a.get());

  system->work();
  EXPECT_EQ(counter->count, 0) << "only a worker ran";

  system->postAction(action([] {}).get());
  system->work();
  EXPECT_EQ(counter->count, 1) << "an action ran";

  // No handler is registered, so taking the message from the queue is enough to count as work.
  postToWindow(win32::WM_USER + 7);
  system->work();
  EXPECT_EQ(counter->count, 2) << "a message was taken";

  system->removeWorker(a.get());
  EXPECT_TRUE(system->getWorkDoneCallbacks().remove(counter.get()));
  // Only the local pointer is left.
  EXPECT_EQ(counter->getRefCount(), 1) << "the owned entry gave its reference back";
}

// Mended: the callbacks run after the system mutex is given up, so one that
// waits for another thread using the system object does not dead-lock.
TEST_F(WorkLoopTest, WorkDoneCallbacksRunWithoutTheSystemMutex) {
  bool otherThreadGotThrough = false;
  system->getWorkDoneCallbacks().add(nullptr, false, [&] {
    // A copy for the other thread to own, since that thread may outlast this test if it stays
    // blocked.
    P<CSystem> s = system;
    otherThreadGotThrough = returnsFromAnotherThread([s] { s->setExitCode(3); });
  });
  system->postAction(action([] {}).get());
  system->work();
  EXPECT_TRUE(otherThreadGotThrough);
  EXPECT_EQ(system->getExitCode(), 3);
  // This entry has no owner to remove it by, and its lambda refers to a local variable, so it must
  // be gone before the test ends.
  system->getWorkDoneCallbacks().clear();
}

TEST_F(WorkLoopTest, MessageHandlersAreOfferedMessagesNewestFirstUntilOneConsumesThem) {
  P<CHandler> first = makeP<CHandler>("first", &log, [](SMessage*) { return false; });
  P<CHandler> consuming = makeP<CHandler>("consuming", &log, [](SMessage* m) { return m->message == win32::WM_USER + 1; });
  system->addMessageHandler(first.get());
  // Added last and therefore asked first. It swallows the first message, so the older handler sees
  // only the second one, which gives three log entries for two messages.
  system->addMessageHandler(consuming.get());
  postToWindow(win32::WM_USER + 1);
  postToWindow(win32::WM_USER + 2);
  system->work();
  const std::string u1 = std::to_string(win32::WM_USER + 1), u2 = std::to_string(win32::WM_USER + 2);
  EXPECT_EQ(log, (std::vector<std::string>{"consuming " + u1, "consuming " + u2, "first " + u2}));
  EXPECT_TRUE(system->removeMessageHandler(first.get()));
  // The second removal finds nothing and says so.
  EXPECT_FALSE(system->removeMessageHandler(first.get()));
  system->removeMessageHandler(consuming.get());
  SMessage none;
  EXPECT_FALSE(system->dispatchToMessageHandlers(&none));
}

TEST_F(WorkLoopTest, DispatchPendingMessageOnAnEmptyQueueCallsNothing) {
  P<CHandler> handler = makeP<CHandler>("h", &log, [](SMessage*) { return false; });
  system->addMessageHandler(handler.get());
  EXPECT_FALSE(system->dispatchPendingMessage());
  EXPECT_TRUE(log.empty());
  postToWindow(win32::WM_USER);
  // True means that a message was taken from the queue, not that a handler consumed it: this
  // handler answers false.
  EXPECT_TRUE(system->dispatchPendingMessage());
  EXPECT_EQ(log.size(), 1u);
  system->removeMessageHandler(handler.get());
}

TEST_F(WorkLoopTest, ATakenQuitMessageRequestsTheQuit) {
  // Goes to the queue of the calling thread, which is the one that dispatches below.
  win32::messages::postQuitMessage(0);
  EXPECT_TRUE(system->dispatchPendingMessage());
  EXPECT_TRUE(system->isQuitRequested());
}

TEST_F(WorkLoopTest, AQuitRequestedBeforeTheLoopEndsItAtOnce) {
  system->requestQuit();
  system->runWorkLoop();
  EXPECT_TRUE(system->isQuitRequested());
  // The request outlasts the first loop, so a second one also returns at once instead of waiting.
  system->runWorkLoop();
}

TEST_F(WorkLoopTest, AQuitMessageEndsTheWaitingLoopUnlessAHandlerConsumesIt) {
  int quitsSeen = 0;
  P<CHandler> handler = makeP<CHandler>("h", &log, [&](SMessage* m) {
    if (m->message != win32::WM_QUIT) return false;
    // The first quit is consumed; the loop goes on and takes the second.
    if (++quitsSeen == 1) {
      // Must be posted before the first one is swallowed. With the timer stopped nothing else
      // would wake the loop, and it would wait for ever.
      win32::messages::postQuitMessage(0);
      return true;
    }
    return false;
  });
  system->addMessageHandler(handler.get());
  win32::messages::postQuitMessage(0);
  system->runWorkLoop();
  EXPECT_EQ(quitsSeen, 2);
  EXPECT_TRUE(system->isQuitRequested());
  system->removeMessageHandler(handler.get());
}

TEST_F(WorkLoopTest, IdleListenersAreToldEachTimeTheQueueRunsEmpty) {
  int idle = 0;
  P<CIdleListener> listener = makeP<CIdleListener>([&] {
    // The first empty queue gives 1 and posts a message; the loop takes it, runs empty again,
    // gives 2 and quits. A third call would mean that the quit came too late.
    ++idle;
    // The first time a message comes, the second time the quit.
    if (idle == 1) postToWindow(win32::WM_USER);
    else system->requestQuit();
  });
  system->addWorkLoopListener(listener.get());
  system->runWorkLoop();
  EXPECT_EQ(idle, 2);
  EXPECT_TRUE(system->removeWorkLoopListener(listener.get()));
  EXPECT_FALSE(system->removeWorkLoopListener(listener.get()));
}

TEST_F(WorkLoopTest, IdleListenersRunWithoutTheSystemMutex) {
  bool otherThreadGotThrough = false;
  P<CIdleListener> listener = makeP<CIdleListener>([&] {
    P<CSystem> s = system;
    // requestQuit from another thread has to get through while the listener is still waiting for
    // it. The same call also ends the loop.
    otherThreadGotThrough = returnsFromAnotherThread([s] { s->requestQuit(); });
  });
  system->addWorkLoopListenerOwned(listener.get());
  system->runWorkLoop();
  EXPECT_TRUE(otherThreadGotThrough);
}

TEST_F(WorkLoopTest, AnOwnedIdleListenerLivesAsLongAsTheSystem) {
  P<CIdleListener> listener = makeP<CIdleListener>([] {});
  system->addWorkLoopListenerOwned(listener.get());
  // One reference is the local pointer, the other the system's. Destroying the system gives its
  // own back and leaves 1.
  EXPECT_EQ(listener->getRefCount(), 2);
  system = nullptr;
  EXPECT_EQ(listener->getRefCount(), 1);
}

TEST_F(WorkLoopTest, TheExitCodeIsKept) {
  EXPECT_EQ(system->getExitCode(), 0);
  system->setExitCode(-7);
  EXPECT_EQ(system->getExitCode(), -7);
}

// The loop runs on the thread that made the system object; another thread
// ends it. With the worker timer stopped nothing but the wake-up message
// posted to the object's window can end the loop's wait, so a lost wake-up
// shows as a loop that never returns.
TEST(WorkLoopThreads, AQuitFromAnotherThreadEndsTheLoop) {
  // Assigned on the loop thread and used here only after the promise is fulfilled, which makes the
  // assignment visible to this thread.
  P<CSystem> system;
  std::promise<void> looping;
  std::vector<std::string> log;
  P<CHandler> handler = makeP<CHandler>("h", &log, [&](SMessage* m) {
    // A promise can be set only once, so this relies on the message being posted a single time.
    if (m->message == win32::WM_USER + 1) looping.set_value();
    return false;
  });
  std::thread loop([&] {
    // Made on this thread because the window's messages go to the thread that created it.
    system = makeP<CSystem>();
    system->getWorkerTimer()->stop();
    system->addMessageHandler(handler.get());
    // Queued before the loop starts, so the handler sees it only once the loop takes messages. The
    // quit below therefore reaches a running loop and is not merely found set at its start.
    system->getMessageWindow()->postMessage(win32::WM_USER + 1, 0, 0);
    system->runWorkLoop();
    system->removeMessageHandler(handler.get());
  });
  looping.get_future().wait();
  system->requestQuit();
  loop.join();
  EXPECT_TRUE(system->isQuitRequested());
}

TEST(WorkLoopThreads, TheWorkerTimerRunsCyclesOnTheLoopThread) {
  // Made without the fixture, so its worker timer keeps running.
  P<CSystem> system = makeP<CSystem>();
  std::thread::id ranOn;
  system->postAction(action([&] {
    ranOn = std::this_thread::get_id();
    system->requestQuit();
  }).get());
  // Nothing else runs a cycle: only a tick of the worker timer can.
  system->runWorkLoop();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Zero gives the default of 100, a value below 20, negative ones included, is raised to 20, and
// from 20 on the interval is used as it is: 19 becomes 20, 250 stays 250.
TEST(WorkerTimer, ThePeriodRule) {
  const struct {
    int32_t interval, period;
  } rows[] = {{0, 100}, {5, 20}, {-3, 20}, {19, 20}, {20, 20}, {250, 250}};
  for (const auto& r : rows) EXPECT_EQ(CSystem::getWorkerTimerPeriod(r.interval), r.period) << r.interval;
}

TEST(WorkerTimer, RunsFromConstructionUntilDisabled) {
  P<CSystem> system = makeP<CSystem>();
  P<win32::CWindowTimer> first = system->getWorkerTimer();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isRunning());
  // The system asks for interval 0, which the period rule turns into 100.
  EXPECT_EQ(first->getInterval(), 100);
  EXPECT_EQ(system->getInterval(), 0);

  system->setWorkerTimerEnabled(false);
  // Disabling drops the window along with the timer. The old timer object lives on through the
  // test's pointer, but it no longer runs.
  EXPECT_FALSE(system->getWorkerTimer());
  EXPECT_FALSE(system->getMessageWindow());
  EXPECT_FALSE(first->isRunning());
  // Without the timer an action waits for a direct cycle.
  bool ran = false;
  system->postAction(action([&] { ran = true; }).get());
  SMessage m;
  // With no window to wake, posting leaves no message in the thread's queue; the action just waits
  // for the next cycle.
  EXPECT_FALSE(win32::messages::peekMessage(m, win32::messages::SFilter{}, false));
  system->work();
  EXPECT_TRUE(ran);

  system->setWorkerTimerEnabled(true);
  P<win32::CWindowTimer> second = system->getWorkerTimer();
  ASSERT_TRUE(second);
  // The old timer is still held here, so its address cannot have been reused and different
  // pointers do mean a new object.
  EXPECT_NE(second.get(), first.get());
  EXPECT_TRUE(second->isRunning());
  EXPECT_EQ(second->getInterval(), 100);
}

TEST(WorkerTimer, TheSystemAsAWorkerOfAnotherManager) {
  P<CSystem> system = makeP<CSystem>();
  P<CWorkerManager> outer = makeP<CWorkerManager>();
  outer->addWorker(system.get());
  EXPECT_EQ(outer->getInterval(), 0);
  bool ran = false;
  system->postAction(action([&] { ran = true; }).get());
  // The outer cycle calls the system as one of its workers, and that turn runs a full cycle of the
  // system, posted actions included.
  outer->work();
  EXPECT_TRUE(ran);
  outer->removeWorker(system.get());
}

} // namespace veko::test

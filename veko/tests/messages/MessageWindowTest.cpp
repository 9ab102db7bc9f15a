/*
 * Exercises message windows and the queue functions behind them. A post puts a message into the
 * queue of the thread that created the window; pumping or dispatching on that thread takes it out
 * and tells the window's callbacks first and then its listeners, newest first. The tests write
 * what is heard into a log and compare order, parameters and thread. Others read the queue
 * directly, to check waiting, filters, the quit message and what becomes of posts once a window is
 * gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "veko/errors/CException.h"
#include "messages/DispatchQueued.h"
#include "veko/win32/messages/CMessageWindow.h"
#include "veko/win32/messages/CWindowTimer.h"

namespace veko::test {

using win32::CMessageWindow;
using win32::CWindowTimer;
using win32::LPARAM;
using win32::SMessage;
using win32::WPARAM;
namespace messages = win32::messages;

namespace {

struct SHeard {
  std::string who;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  // The thread the listener ran on, not the one that posted.
  std::thread::id thread;
};

// Writes to a log it does not own and does not lock, so the log must outlive it and be used by one
// thread at a time.
class CListener : public CObject, public virtual CMessageWindow::IMessageListener {
public:
  CListener(std::string name, std::vector<SHeard>* log) : name(std::move(name)), log(log) {}
  void onMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    log->push_back(SHeard{name, message, wParam, lParam, std::this_thread::get_id()});
  }

private:
  std::string name;
  std::vector<SHeard>* log;
};

} // namespace

TEST(MessageWindow, ListenersAreToldNewestFirst) {
  std::vector<SHeard> log;
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  P<CListener> a = makeP<CListener>("A", &log);
  P<CListener> b = makeP<CListener>("B", &log);
  window->addListener(a.get());
  window->addListener(b.get());
  ASSERT_TRUE(window->postMessage(win32::WM_USER + 1, 7, -3));
  // The post has just queued the message. Both listeners hear it here, from one dispatch.
  EXPECT_EQ(dispatchQueued(), 1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].who, "B");
  EXPECT_EQ(log[1].who, "A");
  for (const SHeard& h : log) {
    EXPECT_EQ(h.message, win32::WM_USER + 1);
    EXPECT_EQ(h.wParam, 7u);
    EXPECT_EQ(h.lParam, -3);
  }
  EXPECT_TRUE(window->removeListener(b.get()));
  // The second removal finds nothing to remove and says so instead of failing.
  EXPECT_FALSE(window->removeListener(b.get()));
  window->removeListener(a.get());
}

TEST(MessageWindow, CallbacksSeeEveryMessageBeforeTheListeners) {
  std::vector<SHeard> log;
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  P<CListener> a = makeP<CListener>("A", &log);
  window->addListener(a.get());
  // The callback keeps a reference to the log, which is declared before the window and so outlives
  // it. The thread is left empty, as this test does not look at it.
  window->getCallbacks().add([&log](SMessage* m) { log.push_back(SHeard{"callback", m->message, m->wParam, m->lParam, {}}); });
  window->postMessage(win32::WM_USER, 1, 2);
  dispatchQueued();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].who, "callback");
  EXPECT_EQ(log[0].wParam, 1u);
  EXPECT_EQ(log[1].who, "A");
  window->removeListener(a.get());
}

// The way other threads hand work to a window's thread: the post is taken
// by the window's thread, which tells the listeners there.
TEST(MessageWindow, MessagesPostedFromOtherThreadsAreHeardOnTheWindowThread) {
  std::vector<SHeard> log;
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  P<CListener> a = makeP<CListener>("A", &log);
  window->addListener(a.get());
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&window, t] {
      // Packs poster and running number into one value: 203 is message 3 of poster 2. The check
      // below takes them apart with / 100 and % 100.
      for (int i = 0; i < 25; ++i) window->postMessage(win32::WM_USER, static_cast<WPARAM>(t * 100 + i), 0);
    });
  }
  // Pumps the 4 * 25 messages one by one while the posters may still be running, so pumpMessage
  // has to wait when the queue is empty. The log has no lock, which is fine because just this
  // thread writes to it.
  for (int received = 0; received < 100; ++received) window->pumpMessage();
  for (std::thread& poster : posters) poster.join();
  ASSERT_EQ(log.size(), 100u);
  // Starts at -1 so that number 0 counts as an increase. Between different posters no order is
  // expected.
  std::vector<int> last(4, -1);
  for (const SHeard& h : log) {
    EXPECT_EQ(h.thread, std::this_thread::get_id());
    int t = static_cast<int>(h.wParam / 100), i = static_cast<int>(h.wParam % 100);
    EXPECT_GT(i, last[static_cast<size_t>(t)]) << "posts of one thread keep their order";
    last[static_cast<size_t>(t)] = i;
  }
  window->removeListener(a.get());
}

TEST(MessageWindow, GetMessageWaitsForAPostFromAnotherThread) {
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  std::thread poster([&window] { window->postMessage(win32::WM_USER + 5, 0, 0); });
  SMessage m;
  // The post may come before this call or during it; the result is 1 either way.
  EXPECT_EQ(messages::getMessage(m), 1);
  EXPECT_EQ(m.message, win32::WM_USER + 5);
  EXPECT_EQ(m.window, window->getHandle());
  poster.join();
}

TEST(MessageWindow, APostToAWindowThatIsGoneFailsAndLeavesNothingQueued) {
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  win32::WindowHandle handle = window->getHandle();
  window->postMessage(win32::WM_USER, 0, 0);
  // Drops the last reference and with it the window. Its queued message goes too, so the dispatch
  // below finds nothing.
  window = nullptr;
  EXPECT_FALSE(messages::postMessage(handle, win32::WM_USER, 0, 0));
  EXPECT_EQ(dispatchQueued(), 0);
}

TEST(MessageWindow, AWindowOfAnotherThreadIsNoFilterOfThisOne) {
  P<CMessageWindow> window;
  // A window belongs to the thread that creates it, here one that has already ended.
  std::thread maker([&window] { CMessageWindow::create(window); });
  maker.join();
  SMessage m;
  messages::SFilter filter{window->getHandle(), 0, 0};
  // Returns the error value at once; waiting for a window this thread does not own could last
  // forever.
  EXPECT_EQ(messages::getMessage(m, filter), -1);
  EXPECT_FALSE(messages::peekMessage(m, filter, true));
  // A post still succeeds: the window lives, its thread is merely gone.
  EXPECT_TRUE(window->postMessage(win32::WM_USER, 0, 0));
}

TEST(MessageWindow, QuitComesAfterTheMessagesPostedBeforeIt) {
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  window->postMessage(win32::WM_USER, 1, 0);
  messages::postQuitMessage(42);
  // Posted after the quit request and still delivered before it: quit waits until no posted
  // messages are left.
  window->postMessage(win32::WM_USER, 2, 0);
  SMessage m;
  ASSERT_EQ(messages::getMessage(m), 1);
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_EQ(messages::getMessage(m), 1);
  EXPECT_EQ(m.wParam, 2u);
  // 0 is what ends a message loop. wParam carries the exit code given to postQuitMessage.
  ASSERT_EQ(messages::getMessage(m), 0);
  EXPECT_EQ(m.message, win32::WM_QUIT);
  EXPECT_EQ(m.wParam, 42u);
  // Quit is reported once; after that the queue is empty.
  EXPECT_FALSE(messages::peekMessage(m, messages::SFilter{}, false));
}

TEST(MessageWindow, DestructListenersAreToldNewestFirst) {
  struct CWatcher : CObject, virtual IObjectDestructListener {
    CWatcher(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void onObjectDestruct(IBase* object) override {
      log->push_back(name);
      // Kept for comparison alone. The object is being destroyed, so the pointer must not be
      // followed later.
      seen = object;
    }
    std::string name;
    std::vector<std::string>* log;
    IBase* seen = nullptr;
  };
  std::vector<std::string> log;
  P<CWatcher> a = makeP<CWatcher>("A", &log), b = makeP<CWatcher>("B", &log);
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  // Taken while the window exists, as the pointer is null by the time of the comparison.
  IBase* identity = static_cast<IBase*>(window.get());
  window->addDestructListener(a.get());
  window->addDestructListener(b.get());
  window = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(a->seen, identity);
}

} // namespace veko::test

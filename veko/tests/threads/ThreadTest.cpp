#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "veko/errors/CException.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace veko::test {

namespace {

class CWorkerBody : public CObject {
public:
  P<ISignal> go = createSignal();
  std::atomic<bool> ran{false};
  std::atomic<bool> inside{false};
  void run() {
    inside = true;
    go->wait(-1);
    ran = true;
  }
  void fail() { throw CError(String::fromLatin1("thrown by the body")); }
  void failOther() { throw 42; }
};

} // namespace

TEST(Thread, ReleasedAtOnceStillRunsToItsEnd) {
  P<CWorkerBody> body(new CWorkerBody(), adoptRef);
  getThreadManager()->createThread(SThreadStart::of(body.get(), &CWorkerBody::run, true));
  body->go->set();
  for (int i = 0; i < 2000 && !body->ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(body->ran);
}

TEST(Thread, JoinWithTimeouts) {
  P<CWorkerBody> body(new CWorkerBody(), adoptRef);
  P<IThread> thread = getThreadManager()->createThread(SThreadStart::of(body.get(), &CWorkerBody::run));
  EXPECT_NE(thread->getThreadId(), 0u);
  EXPECT_NE(thread->getThreadId(), getThreadManager()->getCurrentThreadId());
  try {
    thread->join(50);
    FAIL() << "join did not time out";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "timeout for thread join reached");
  }
  EXPECT_FALSE(body->ran);
  body->go->set();
  EXPECT_TRUE(thread->join(0));
  EXPECT_TRUE(body->ran);
  EXPECT_TRUE(thread->join(0));
}

TEST(Thread, EscapingExceptionsDoNotEndTheProcess) {
  P<CWorkerBody> body(new CWorkerBody(), adoptRef);
  testing::internal::CaptureStderr();
  P<IThread> a = getThreadManager()->createThread(SThreadStart::of(body.get(), &CWorkerBody::fail));
  P<IThread> b = getThreadManager()->createThread(SThreadStart::of(body.get(), &CWorkerBody::failOther));
  EXPECT_TRUE(a->join(0));
  EXPECT_TRUE(b->join(0));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("thrown by the body"), std::string::npos);
}

TEST(Thread, PriorityLevels) {
  P<CWorkerBody> body(new CWorkerBody(), adoptRef);
  P<IThread> thread = getThreadManager()->createThread(SThreadStart::of(body.get(), &CWorkerBody::run));
  for (int level : {7, -1, 0, 3, 6, 2}) EXPECT_NO_THROW(thread->setPriority(level)) << level;
  body->go->set();
  thread->join(0);
}

TEST(ThreadManager, MainThreadAndSleeps) {
  EXPECT_TRUE(getThreadManager()->isMainThread());
  bool other = true;
  std::thread t([&] { other = getThreadManager()->isMainThread(); });
  t.join();
  EXPECT_FALSE(other);
  auto start = std::chrono::steady_clock::now();
  getThreadManager()->sleep(20);
  getThreadManager()->yield(true);
  getThreadManager()->yield(false);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

} // namespace veko::test

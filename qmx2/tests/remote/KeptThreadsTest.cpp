#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "qmx2/remote/CKeptThreads.h"

namespace {

using qmx2::common::CKeptThreads;
using Clock = std::chrono::steady_clock;

long threadId() { return ::syscall(SYS_gettid); }

// Waits with a deadline for the condition.
template <class F>
bool within(int ms, F&& condition) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Join returns once the work has; a thread that is done waits for the next
// work and runs it, so a slave's next source starts no thread.
TEST(KeptThreads, FinishedThreadRunsTheNextWork) {
  std::atomic<long> first{0}, second{0};
  std::atomic<bool> release{false};
  auto run = CKeptThreads::start([&] {
    ASSERT_TRUE(within(30000, [&] { return release.load(); }));
    first = threadId();
  });
  release = true;
  run->join();
  EXPECT_NE(first.load(), 0);
  EXPECT_NE(first.load(), threadId());
  ASSERT_TRUE(within(30000, [] { return CKeptThreads::getWaitingCount() > 0; }));
  CKeptThreads::start([&] { second = threadId(); })->join();
  EXPECT_EQ(second.load(), first.load());
}

// Work given while every kept thread is busy gets a thread of its own: each
// of two works, given while one thread waits, waits for the other to start.
TEST(KeptThreads, WorksGivenTogetherRunTogether) {
  CKeptThreads::start([] {})->join();
  ASSERT_TRUE(within(30000, [] { return CKeptThreads::getWaitingCount() > 0; }));
  std::atomic<int> started{0};
  std::atomic<bool> bothSeen[2] = {false, false};
  auto body = [&](int which) {
    return [&, which] {
      ++started;
      bothSeen[which] = within(30000, [&] { return started.load() == 2; });
    };
  };
  auto a = CKeptThreads::start(body(0));
  auto b = CKeptThreads::start(body(1));
  a->join();
  b->join();
  EXPECT_TRUE(bothSeen[0].load());
  EXPECT_TRUE(bothSeen[1].load());
}

} // namespace

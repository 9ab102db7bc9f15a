// Linked into every test program: a case that runs past its limit (seconds
// in BRINDLEX_CASE_TIMEOUT, 270 unless set; 0 switches it off) prints its
// name and the stacks of every thread, then ends the program. ctest would
// only kill the whole suite at its limit and say nothing of where it hung.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

long caseLimitSeconds() {
  const char* text = std::getenv("BRINDLEX_CASE_TIMEOUT");
  if (text == nullptr || *text == '\0') return 270;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (*end == '\0' && value >= 0) ? value : 270;
}

// Stacks from gdb attached to this process; nothing when gdb is missing.
void printStacks() {
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  const std::string pid = std::to_string(getpid());
  const pid_t child = fork();
  if (child == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execlp("timeout", "timeout", "120", "gdb", "-p", pid.c_str(), "-batch", "-nx", "-q",
           "-ex", "set pagination off", "-ex", "thread apply all bt 40", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
  }
}

// Kept apart from the listener and never freed: the thread may still wait
// on it while the program exits.
struct CWatch {
  explicit CWatch(long limit) : limit(limit) {}

  void watch() {
    std::unique_lock lock(mutex);
    for (;;) {
      if (!armed) {
        wake.wait(lock);
        continue;
      }
      const auto until = deadline;
      if (wake.wait_until(lock, until) == std::cv_status::timeout && armed && deadline == until) {
        break;
      }
    }
    std::fprintf(stdout, "[  TIMEOUT ] %s ran past %ld s; the stacks of its threads follow\n",
                 name.c_str(), limit);
    std::fflush(stdout);
    printStacks();
    std::fprintf(stdout, "[  FAILED  ] %s (ran past %ld s)\n", name.c_str(), limit);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
  }

  const long limit;
  std::mutex mutex;
  std::condition_variable wake;
  std::string name;
  std::chrono::steady_clock::time_point deadline;
  bool armed = false;
};

CWatch* caseWatch = nullptr;

class CCaseWatchdog : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::lock_guard lock(caseWatch->mutex);
    caseWatch->name = std::string(info.test_suite_name()) + "." + info.name();
    caseWatch->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(caseWatch->limit);
    caseWatch->armed = true;
    caseWatch->wake.notify_one();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard lock(caseWatch->mutex);
    caseWatch->armed = false;
    caseWatch->wake.notify_one();
  }
};

const bool watchdogInstalled = [] {
  const long limit = caseLimitSeconds();
  if (limit <= 0) return false;
  caseWatch = new CWatch(limit);
  std::thread([] { caseWatch->watch(); }).detach();
  ::testing::UnitTest::GetInstance()->listeners().Append(new CCaseWatchdog);
  return true;
}();

} // namespace

#pragma once

// A case that needs a fresh process (the example host's main runs once a
// process, as the program does; the editor reads its paper formats once)
// runs as it is when it is the program's first, as ctest starts it, and
// otherwise again in a child of the test program of its own, whose result
// it takes. A program run whole then passes whatever ran before.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace ownprocess {

inline const char* const ChildMark = "BRINDLEX_OWN_PROCESS_CHILD";

// Nothing when the case runs here; else whether it passed in its child.
inline std::optional<bool> ranInAChild() {
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  const ::testing::TestInfo* info = unit->current_test_info();
  // GoogleTest counts a case not yet run as passed: a case ran before this
  // one when it has its start time.
  bool before = false;
  for (int s = 0; s < unit->total_test_suite_count() && !before; ++s) {
    const ::testing::TestSuite* suite = unit->GetTestSuite(s);
    for (int c = 0; c < suite->total_test_count() && !before; ++c) {
      const ::testing::TestInfo* other = suite->GetTestInfo(c);
      before = other != info && other->should_run() && other->result()->start_timestamp() != 0;
    }
  }
  if (!before || std::getenv(ChildMark)) return std::nullopt;
  std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::string program = "/proc/self/exe";
  std::vector<char*> argv{program.data(), filter.data(), nullptr};
  std::vector<std::string> words;
  for (char** at = environ; *at; ++at) words.emplace_back(*at);
  words.push_back(std::string(ChildMark) + "=1");
  std::vector<char*> env;
  for (std::string& word : words) env.push_back(word.data());
  env.push_back(nullptr);
  pid_t child = -1;
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) return false;
  int status = 0;
  pid_t ended = -1;
  do {
    ended = ::waitpid(child, &status, 0);
  } while (ended < 0 && errno == EINTR);
  return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ownprocess

// In a fixture's SetUp: the case in a child of its own unless it is first.
#define OWN_PROCESS_OR_RUN_HERE()                                                                \
  do {                                                                                           \
    if (const std::optional<bool> passed = ownprocess::ranInAChild()) {                          \
      if (*passed) GTEST_SKIP() << "passed in a process of its own";                             \
      GTEST_FAIL() << "failed in a process of its own (its output is above)";                    \
    }                                                                                            \
  } while (false)

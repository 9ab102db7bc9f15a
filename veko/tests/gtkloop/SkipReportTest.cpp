#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <sys/wait.h>
#include <string>

namespace {

// Set in the child runs below: which way the child ends.
constexpr const char* ChildVariable = "BRINDLEX_SKIP_REPORT_CHILD";

// A global set-up that fails in the child asked to, as a window test's does
// when it cannot open its display.
class FailingSetUp : public ::testing::Environment {
public:
  void SetUp() override {
    const char* mode = std::getenv(ChildVariable);
    if (mode && std::string(mode) == "fail-setup") FAIL() << "set-up failed";
  }
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new FailingSetUp);

TEST(SkipReportChild, SkipsWithItsReason) {
  GTEST_SKIP() << (std::getenv(ChildVariable) ? "the reason of the skip" : "started by SkipReport only");
}

struct SChildRun {
  std::string output;
  int status = -1;
};

SChildRun runChild(const char* mode) {
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  gchar* argv[] = {self, const_cast<gchar*>("--gtest_filter=SkipReportChild.*"), nullptr};
  gchar** envp = g_environ_setenv(g_get_environ(), ChildVariable, mode, TRUE);
  SChildRun run;
  gchar* out = nullptr;
  g_spawn_sync(nullptr, argv, envp, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &out, nullptr, &run.status, nullptr);
  if (out) run.output = out;
  g_free(out);
  g_strfreev(envp);
  g_free(self);
  return run;
}

// ctest counts a test as skipped by its exit code 77 (and, for tests listed
// per case, by the skip mark in the output whatever the exit code): a failed
// global set-up must end as a failure without that mark, while a run whose
// every test skipped keeps the mark and ends with 77.
TEST(SkipReport, FailedSetUpIsAFailureAndNoSkip) {
  const std::string skipMark = "[  SKIPPED ]";
  SChildRun failed = runChild("fail-setup");
  EXPECT_FALSE(g_spawn_check_wait_status(failed.status, nullptr));
  EXPECT_NE(failed.output.find("set-up failed"), std::string::npos) << failed.output;
  EXPECT_EQ(failed.output.find(skipMark), std::string::npos) << failed.output;

  SChildRun skipped = runChild("skip");
  EXPECT_TRUE(WIFEXITED(skipped.status) && WEXITSTATUS(skipped.status) == 77) << skipped.output;
  EXPECT_NE(skipped.output.find(skipMark), std::string::npos) << skipped.output;
  EXPECT_NE(skipped.output.find("the reason of the skip"), std::string::npos) << skipped.output;
}

} // namespace

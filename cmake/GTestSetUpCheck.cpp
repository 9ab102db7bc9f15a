// Linked into every test program: when a global test environment's set-up
// fails fatally, GoogleTest lists every test as skipped, and ctest's pattern
// for GoogleTest then reports them as skipped whatever the exit code. Ending
// the program there makes the run a failure that names its reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class CSetUpFailureExit : public ::testing::EmptyTestEventListener {
public:
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& unit) override {
    if (!unit.ad_hoc_test_result().HasFatalFailure()) return;
    std::printf("[  FAILED  ] the global test set-up failed (see above): no test ran\n");
    std::fflush(stdout);
    std::fflush(stderr);
    // No tear-down and no exit handlers: the set-up left its state half made.
    std::_Exit(1);
  }

  // ctest runs a suite per program start; a run whose every test skipped
  // (no display, no scanner back end) ends with the code ctest reads as skipped.
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    if (!unit.Passed() || unit.test_to_run_count() == 0) return;
    if (unit.skipped_test_count() != unit.test_to_run_count()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(77);
  }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CSetUpFailureExit);
  return true;
}();

} // namespace

// Drive enumeration against libburn's scan, watched from outside: this
// program exports its own burn_drive_scan, which the engine binds to, and
// hands the calls on to libburn's.
#include "TestSupport.h"

#include <dlfcn.h>

#include <atomic>
#include <csignal>

using namespace dyratest;

struct burn_drive_info;

namespace {

using ScanFn = int (*)(burn_drive_info**, unsigned int*);

// Answers "not done yet" this many times before each scan is handed on,
// as libburn does while its thread still scans.
std::atomic<int> g_pending{0};
std::atomic<int> g_lastAnswer{-100};

ScanFn realScan() {
    static const auto fn = reinterpret_cast<ScanFn>(dlsym(RTLD_NEXT, "burn_drive_scan"));
    return fn;
}

void hostHandler(int) {}

// Set before main, so no engine call can come first.
const bool g_handlersSet = [] {
    struct sigaction action {};
    action.sa_handler = hostHandler;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &action, nullptr);
    return true;
}();

} // namespace

// Hidden visibility is the build default; this one must be seen.
extern "C" __attribute__((visibility("default"))) int burn_drive_scan(burn_drive_info** infos, unsigned int* count) {
    int answer = 0;
    if (g_pending.load() > 0)
        --g_pending;
    else
        answer = realScan()(infos, count);
    g_lastAnswer = answer;
    return answer;
}

TEST(DyraDriveScan, EnumerationWaitsUntilTheScanIsDone) {
    ASSERT_NE(realScan(), nullptr);
    for (int round = 0; round < 3; ++round) {
        g_pending = 5;
        ASSERT_EQ(DYRA_EnumerateDrives(engine()), 1);
        // A scan left running would fill the engine's dead stack frame later.
        EXPECT_EQ(g_pending.load(), 0);
        EXPECT_NE(g_lastAnswer.load(), 0);
        EXPECT_GE(DYRA_GetDriveCount(engine()), 0);
    }
}

TEST(DyraDriveScan, TheHostKeepsItsSignalHandlers) {
    ASSERT_TRUE(g_handlersSet);
    ASSERT_EQ(DYRA_EnumerateDrives(engine()), 1);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        sigaction(s, nullptr, &now);
        EXPECT_EQ(now.sa_handler, &hostHandler) << "signal " << s;
    }
}

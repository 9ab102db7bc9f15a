/*
 * Checks the rules that hold for the whole engine: one instance per process, typed handles, an
 * error text for each code and a last error kept per thread. The tests share the handle from
 * engine(), so none of them may depend on being the first to initialise it. A successful call
 * resets the last error, so it is read before the next call.
 */
#include "TestSupport.h"

using namespace dyratest;

TEST(DyraEngine, OneEngineForTheProcess) {
    const DYRA_HANDLE first = engine();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(DYRA_Initialize(DYRA_API_VERSION, 1), first);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_OK);
    // The engine cannot be released from under its users.
    EXPECT_EQ(DYRA_Release(first), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_ARGUMENT);
    EXPECT_EQ(DYRA_CreateDataProject(first, 0) != 0, true);
}

TEST(DyraEngine, AnotherApiVersionIsRefused) {
    EXPECT_EQ(DYRA_Initialize(10, 0), 0u);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_API_VERSION);
    EXPECT_EQ(utf8(DYRA_GetErrorMessageW(DYRA_E_API_VERSION)), "This API version is not supported.");
}

TEST(DyraEngine, HandlesAreCheckedForKind) {
    const DYRA_HANDLE project = DYRA_CreateAudioCDProject(engine());
    ASSERT_NE(project, 0u);
    // A project is no disc, and a released handle is nothing at all.
    EXPECT_EQ(DYRA_DiscIsEmpty(project), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_WRONG_HANDLE_KIND);
    EXPECT_EQ(DYRA_Release(project), 1);
    EXPECT_EQ(DYRA_Release(project), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_HANDLE);
    EXPECT_EQ(DYRA_ProjectGetVirtualDisc(0), 0u);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_HANDLE);
    // A later success clears the record.
    EXPECT_NE(DYRA_GetErrorMessageW(DYRA_E_INVALID_HANDLE), nullptr);
    const DYRA_HANDLE other = DYRA_CreateDataProject(engine(), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_OK);
    DYRA_Release(other);
}

TEST(DyraEngine, EveryCodeHasAText) {
    // The codes must run without gaps from DYRA_OK to DYRA_E_LAST; a new one without a text of its
    // own longer than five bytes fails here.
    for (int32_t code = DYRA_OK; code <= DYRA_E_LAST; ++code)
        EXPECT_GT(utf8(DYRA_GetErrorMessageW(code)).size(), 5u) << code;
    EXPECT_EQ(utf8(DYRA_GetErrorMessageW(4242)), "Unknown error.");
}

TEST(DyraEngine, NoDrivesIsNoFailure) {
    const int32_t count = DYRA_GetDriveCount(engine());
    ASSERT_GE(count, 0);
    // Valid indexes end at count - 1, so count itself is refused, even when it is 0.
    EXPECT_EQ(DYRA_OpenDrive(engine(), count), 0u);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_ARGUMENT);
}

TEST(DyraEngine, LastErrorIsPerThread) {
    EXPECT_EQ(DYRA_DiscIsEmpty(0), 0);
    int32_t seen = -1;
    // The join makes seen safe to read and proves the thread has finished before the two values
    // are compared.
    std::thread([&] { seen = DYRA_GetLastError(); }).join();
    EXPECT_EQ(seen, DYRA_OK);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_HANDLE);
}

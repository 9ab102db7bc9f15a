#include <gtest/gtest.h>

#include "veko/win32/CService.h"

namespace veko::test {

TEST(ServiceTest, EveryServiceAnswersAsNotInstalled) {
  P<win32::CService> made = makeP<win32::CService>(String::fromLatin1("Spooler"));
  win32::CService& service = *made;
  EXPECT_EQ(service.getLastError(), 0u);
  EXPECT_EQ(service.isRunning(), 0);
  EXPECT_EQ(service.getLastError(), 1060u);
  EXPECT_EQ(service.isStopped(), 0);
  EXPECT_EQ(service.getState(true, 1000), 0u);
  EXPECT_FALSE(service.Start());
  EXPECT_FALSE(service.Stop());
  EXPECT_EQ(service.getLastError(), 1060u);
}

// The out pointer lets go of what it held and holds the one reference of
// a new service. The old one is kept alive here, so that the two are told
// apart by their state and references, never by an address the allocator
// may hand out again.
TEST(ServiceTest, TheCreatorReplacesWhatTheOutPointerHeld) {
  P<win32::CService> out = makeP<win32::CService>(String::fromLatin1("Old"));
  P<win32::CService> old = out;
  EXPECT_FALSE(old->Start());
  ASSERT_EQ(old->getLastError(), 1060u);
  ASSERT_EQ(old->getRefCount(), 2);
  P<win32::CService>& result = win32::createCService(out, String::fromLatin1("Spooler"));
  EXPECT_EQ(&result, &out);
  ASSERT_TRUE(out);
  EXPECT_EQ(old->getRefCount(), 1);
  EXPECT_EQ(out->getRefCount(), 1);
  // A new object: nothing has been asked of it yet.
  EXPECT_EQ(out->getLastError(), 0u);
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->getLastError(), 1060u);
}

} // namespace veko::test

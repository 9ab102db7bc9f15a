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

} // namespace veko::test

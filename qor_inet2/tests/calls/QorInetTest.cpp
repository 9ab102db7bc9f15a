/*
 * Drives the wrapper against the recording library and compares the text of the recorded calls.
 * The record and the answer are shared by the tests, so the fixture resets both before a test and
 * sets the answer back to 0 after it.
 */
#include <gtest/gtest.h>

#include "qor_inet2/CallRecord.h"
#include "qor_manager2/CQorInetManager.h"

namespace {

using qor_manager2::CQorInetManager;
using qor_manager2::SQorInetSettings;
using Calls = std::vector<std::string>;

class QorInet : public ::testing::Test {
protected:
  void SetUp() override {
    qor_inet2::clearRecordedCalls();
    qor_inet2::setAnswer(0);
  }
  void TearDown() override { qor_inet2::setAnswer(0); }
  // Language, data folder and extra text stay null and show up as empty fields in the Init record.
  SQorInetSettings settings() {
    SQorInetSettings s;
    s.productName = veko::String::fromLatin1("Brindlex");
    s.productVersion = veko::String::fromLatin1("1.0");
    s.baseFolder = veko::String::fromUTF8("/opt/b\xC3\xA4se");
    s.flag = true;
    return s;
  }
};

TEST_F(QorInet, CallsAreRecordedInOrderAndShutDownOnce) {
  {
    auto manager = veko::makeP<CQorInetManager>(settings());
    int window = 0;
    manager->setMainWindow(&window);
    EXPECT_TRUE(manager->updateMessages());
    manager->addProblemReportFile(veko::String::fromUTF8("/tmp/cr\xC3\xA4sh.log"));
    EXPECT_TRUE(manager->sendCrashReport());
    manager->shutdown(3);
    // Value 4 never reaches the record, because the handle is already cleared.
    manager->shutdown(4);
    EXPECT_TRUE(manager->isShutDown());
    EXPECT_FALSE(manager->updateMessages());
    EXPECT_FALSE(manager->sendCrashReport());
    manager->addProblemReportFile(veko::String::fromLatin1("/late"));
  }
  // The wrapper was released at the end of the block above, so this also shows that its destructor
  // adds no second Shutdown.
  EXPECT_EQ((Calls{"Init Brindlex|1.0||/opt/b\xC3\xA4se|||1", "UpdateMessages window",
                   "ProblemReportAddFile /tmp/cr\xC3\xA4sh.log", "CrashReportSend", "Shutdown 3"}),
            qor_inet2::recordedCalls());
}

TEST_F(QorInet, AnswersOneAndSevenAreFailures) {
  auto manager = veko::makeP<CQorInetManager>(settings());
  const struct {
    int32_t answer;
    // 2 and -1 are here to show that other nonzero answers are no failures.
    bool ok;
  } cases[] = {{0, true}, {1, false}, {2, true}, {7, false}, {-1, true}};
  for (const auto& c : cases) {
    qor_inet2::setAnswer(c.answer);
    EXPECT_EQ(c.ok, manager->updateMessages()) << c.answer;
    EXPECT_EQ(c.ok, manager->sendCrashReport()) << c.answer;
  }
}

TEST_F(QorInet, AReleasedWrapperShutsTheLibraryDownAndTheRecordIsBounded) {
  // The temporary is released at the end of this statement, so the destructor's shutdown(0) is the
  // last call recorded.
  veko::makeP<CQorInetManager>(settings());
  EXPECT_EQ("Shutdown 0", qor_inet2::recordedCalls().back());
  auto manager = veko::makeP<CQorInetManager>(settings());
  for (size_t i = 0; i < qor_inet2::MaxRecordedCalls + 10; ++i) manager->addProblemReportFile(veko::String::fromLatin1("/f"));
  EXPECT_EQ(qor_inet2::MaxRecordedCalls, qor_inet2::recordedCalls().size());
}

} // namespace

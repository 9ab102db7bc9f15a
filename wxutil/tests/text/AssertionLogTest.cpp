/*
 * Provokes two wx assertions while a log that keeps its lines in memory is registered, then checks
 * what was written. The handler that logWxAssertions installs is global to wx, so the test saves
 * the previous one and puts it back before it checks anything.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/debug.h>

#include "veko/base/CObject.h"
#include "veko/log/ILog.h"
#include "veko/log/ILogManager.h"
#include "wxutil/AssertionLog.h"

namespace {

class CAssertionLines : public veko::CObject, public virtual veko::ILog {
public:
  void setFormat(const veko::String&, const veko::String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override { return veko::LogError; }
  void log(veko::LogLevel level, const veko::String& component, const veko::String& text, int64_t) override {
    // Level, component and text are joined as "level component: text", the form the expectations
    // below search.
    lines.push_back(std::to_string(level) + " " + component.toStdString() + ": " + text.toStdString());
  }
  std::vector<std::string> lines;
};

// A program's wx tells of a failed assertion in its log and goes on, where
// its own handler would wait in a dialog for a person.
TEST(AssertionLog, AFailedAssertionIsLoggedAsAnErrorAndTheProgramGoesOn) {
  const wxAssertHandler_t before = wxSetAssertHandler(nullptr);
  auto lines = veko::makeP<CAssertionLines>();
  veko::getLogManager()->addLog(veko::String::fromLatin1("assertion-test"), lines);
  wxutil::logWxAssertions("assertion-test");
  bool went = false;
  wxFAIL_MSG("a value from a file");
  went = true;
  wxASSERT(1 + 1 == 3);
  // Handler and log are taken back before the checks, since a failing ASSERT_EQ returns from the
  // test at once.
  wxSetAssertHandler(before);
  veko::getLogManager()->removeLog(veko::String::fromLatin1("assertion-test"), lines.get());
  EXPECT_TRUE(went);
  ASSERT_EQ(lines->lines.size(), 2u);
  const std::string error = std::to_string(veko::LogError) + " assertion-test: wx assertion \"";
  // rfind with position 0 matches at the start only, so the line must begin with the error level
  // and the component.
  EXPECT_EQ(lines->lines[0].rfind(error, 0), 0u) << lines->lines[0];
  EXPECT_NE(lines->lines[0].find("AssertionLogTest.cpp:"), std::string::npos) << lines->lines[0];
  EXPECT_NE(lines->lines[0].find(": a value from a file"), std::string::npos) << lines->lines[0];
  EXPECT_NE(lines->lines[1].find("\"1 + 1 == 3\" failed in "), std::string::npos) << lines->lines[1];
}

} // namespace

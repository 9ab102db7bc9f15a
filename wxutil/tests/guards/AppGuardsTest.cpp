// The guards of a wx program: an assertion is logged and the program goes
// on; an exception out of an event handler is shown and the loop goes on.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>

#include "support/WxTestSupport.h"
#include "veko/errors/CException.h"
#include "wxutil/AppGuards.h"
#include "wxutil/CWXError.h"

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Tells what it would show instead of showing it.
class CRecordingApp : public wxutil::CGuardedApp {
public:
  CRecordingApp() : CGuardedApp("guards-test") {}
  mutable std::vector<std::string> shown;

private:
  void showError(const wxString& text) const override { shown.push_back(text.utf8_string()); }
};

// A handler call that runs the given work.
class CWorkFunctor : public wxEventFunctor {
public:
  explicit CWorkFunctor(std::function<void()> work) : work(std::move(work)) {}
  void operator()(wxEvtHandler*, wxEvent&) override { work(); }
  bool IsMatching(const wxEventFunctor&) const override { return false; }

private:
  std::function<void()> work;
};

class AppGuards : public ::testing::Test {
protected:
  void TearDown() override {
    // The application object of the tests stays; its assertions fail tests.
    wxApp::SetInstance(testApp);
    wxtest::installFailingAssertHandler();
  }
  wxAppConsole* testApp = wxApp::GetInstance();
};

TEST_F(AppGuards, AFailedAssertionIsLoggedAndTheProgramGoesOn) {
  std::vector<std::string> heard;
  wxutil::installLoggingAssertHandler([&](const wxString& text) { heard.push_back(text.utf8_string()); });
  bool after = false;
  wxFAIL_MSG("the disk went away");
  after = true;
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("the disk went away"), std::string::npos) << heard[0];
  EXPECT_NE(heard[0].find("AppGuardsTest.cpp"), std::string::npos) << heard[0];
  EXPECT_TRUE(after);
}

TEST_F(AppGuards, AnExceptionOutOfAHandlerIsShownAndTheNextHandlerRuns) {
  CRecordingApp app;
  wxEvtHandler target;
  wxCommandEvent event(wxEVT_BUTTON);
  struct Case {
    std::function<void()> work;
    const char* shown;
  } cases[] = {
      {[] { throw wxutil::CWXError("Saving /x/a.cedprj: No space left on device"); },
       "Saving /x/a.cedprj: No space left on device"},
      {[] { throw veko::CStreamError(veko::String::fromUTF8("the stream broke")); }, "the stream broke"},
      {[] { throw std::runtime_error("out of range"); }, "out of range"},
      {[] { throw 42; }, "unknown error"},
  };
  for (const Case& c : cases) {
    app.shown.clear();
    CWorkFunctor functor(c.work);
    EXPECT_NO_THROW(app.CallEventHandler(&target, functor, event)) << c.shown;
    EXPECT_EQ(app.shown, std::vector<std::string>{c.shown});
  }
  // The loop's own catch keeps the loop going, too.
  app.shown.clear();
  try {
    throw std::runtime_error("from the loop");
  } catch (...) {
    EXPECT_TRUE(app.OnExceptionInMainLoop());
  }
  EXPECT_EQ(app.shown, std::vector<std::string>{"from the loop"});
  int ran = 0;
  CWorkFunctor next([&] { ++ran; });
  app.CallEventHandler(&target, next, event);
  EXPECT_EQ(ran, 1);
}

TEST_F(AppGuards, ACallbackOfACLibraryLetsNoExceptionThrough) {
  // Without a guarded application the error is logged only.
  EXPECT_NO_THROW(wxutil::runGuarded("guards-test", [] { throw std::runtime_error("no app"); }));
  CRecordingApp app;
  wxApp::SetInstance(&app);
  bool ran = false;
  wxutil::runGuarded("guards-test", [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(app.shown.empty());
  EXPECT_NO_THROW(wxutil::runGuarded("guards-test", [] { throw wxutil::CWXError("the layout failed"); }));
  EXPECT_EQ(app.shown, std::vector<std::string>{"the layout failed"});
}

} // namespace

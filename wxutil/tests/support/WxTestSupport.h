#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace wxtest {

// wx started without a window system: for tests of images, XML and texts.
// One per test program, as a global environment.
class ConsoleWx : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(initializer.IsOk()) << "wx did not start";
    wxInitAllImageHandlers();
  }

private:
  wxInitializer initializer;
};

// A wx GUI application on the test display, started without wx's loop.
// wx's messages go to stderr: a log dialog would wait for a person.
class GuiApp : public wxApp {
public:
  bool OnInit() override {
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    return true;
  }
};

class GuiWx : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need a display (scripts/test gives one)";
    wxApp::SetInstance(new GuiApp);
    static int argc = 1;
    static char name[] = "wxtest";
    static char* argv[] = {name, nullptr};
    // wx's start-up errors go to stderr too, not to a log window never shown.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "wx could not open the display " << std::getenv("DISPLAY");
    ASSERT_TRUE(wxTheApp->CallOnInit());
    started = true;
  }
  void TearDown() override {
    if (started) {
      wxTheApp->OnExit();
      wxEntryCleanup();
    }
  }

private:
  bool started = false;
};

// Switches the C runtime locale (every category) for one scope.
class ScopedLocale {
public:
  explicit ScopedLocale(const char* name) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved = current ? current : "C";
    ok = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, saved.c_str()); }
  bool isOk() const { return ok; }

private:
  std::string saved;
  bool ok = false;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name(name) {
    const char* current = std::getenv(name);
    had = current != nullptr;
    if (had) saved = current;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had) ::setenv(name.c_str(), saved.c_str(), 1);
    else ::unsetenv(name.c_str());
  }

private:
  std::string name;
  std::string saved;
  bool had = false;
};

} // namespace wxtest

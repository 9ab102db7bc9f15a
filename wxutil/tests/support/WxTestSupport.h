#pragma once

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include "wxutil/AppGuards.h"

namespace wxtest {

// wx started without a window system: for tests of images, XML and texts.
// One per test program, as a global environment.
class ConsoleWx : public ::testing::Environment {
public:
  void SetUp() override {
    // A failed assertion is logged; nobody is there to answer a question.
    wxutil::installLoggingAssertHandler();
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

// wx shows a failed assertion in a dialog that waits for a person: here it
// is logged, fails the test and the program goes on.
inline void installFailingAssertHandler() {
  wxutil::installLoggingAssertHandler(
      [](const wxString& text) { ADD_FAILURE() << "wx " << text.utf8_str().data(); });
}

// Opens the test display through GTK before wx starts. Under a loaded run
// the display refuses a connection now and then; wx cannot start again
// after a failed start, so the retries happen here, for up to a minute.
// GTK keeps the locale alone, as wx asks of it.
inline bool openTestDisplay() {
  using InitCheck = int (*)(int*, char***);
  using Disable = void (*)();
  auto init = reinterpret_cast<InitCheck>(::dlsym(RTLD_DEFAULT, "gtk_init_check"));
  auto disable = reinterpret_cast<Disable>(::dlsym(RTLD_DEFAULT, "gtk_disable_setlocale"));
  if (init == nullptr) return true; // not GTK: wx reports its own failure
  using DefaultDisplay = void* (*)();
  auto display = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  if (display != nullptr && display() != nullptr) return true; // opened by the program already
  if (disable != nullptr) disable();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int attempt = 1;; ++attempt) {
    if (init(nullptr, nullptr) != 0) return true;
    std::fprintf(stderr, "GTK could not open the display %s (attempt %d)\n", std::getenv("DISPLAY"), attempt);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(250 * std::min(attempt, 8)));
  }
}

class GuiWx : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need a display (scripts/test gives one)";
    ASSERT_TRUE(openTestDisplay()) << "GTK could not open the display " << std::getenv("DISPLAY");
    installFailingAssertHandler();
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

// Runs the action on the first modal dialog of type T once it is shown;
// the modal loop of the code under test runs it. Gives up after a deadline
// so that a dialog that never comes fails the test instead of hanging it.
template <typename T>
void whenModal(std::function<void(T*)> action,
               std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                                std::chrono::seconds(60)) {
  wxTheApp->CallAfter([action, deadline] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<T*>(window);
      if (dialog && dialog->IsModal()) {
        action(dialog);
        return;
      }
    }
    if (std::chrono::steady_clock::now() < deadline) whenModal<T>(action, deadline);
  });
}

} // namespace wxtest

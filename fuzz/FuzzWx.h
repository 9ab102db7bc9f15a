#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "FuzzSupport.h"

// wx for the targets of the editors' readers, started once: on the display
// when there is one, so that what a file holds can also be drawn, else
// without a window system. A wx assertion is a broken contract: nothing a
// file holds may reach a wx call that asserts on it.
namespace veko::fuzz {

inline void onWxAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
  std::fprintf(stderr, "wx assertion \"%s\" failed in %s (%s:%d): %s\n", condition.utf8_str().data(),
               function.utf8_str().data(), file.utf8_str().data(), line, message.utf8_str().data());
  require(false, "no wx assertion");
}

class CFuzzWxApp : public wxApp {
public:
  bool OnInit() override { return true; }
};

// True when wx runs on a display.
inline bool startWx() {
  static const bool onDisplay = [] {
    using InitCheck = int (*)(int*, char***);
    using Disable = void (*)();
    auto init = reinterpret_cast<InitCheck>(::dlsym(RTLD_DEFAULT, "gtk_init_check"));
    auto disable = reinterpret_cast<Disable>(::dlsym(RTLD_DEFAULT, "gtk_disable_setlocale"));
    bool display = false;
    if (std::getenv("DISPLAY") && init) {
      if (disable) disable();
      display = init(nullptr, nullptr) != 0;
    }
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (display) {
      wxApp::SetInstance(new CFuzzWxApp);
      require(wxEntryStart(argc, argv) && wxTheApp->CallOnInit(), "wx starts on the display");
    } else {
      require(wxInitialize(argc, argv), "wx starts");
    }
    // What the readers tell wx's log is theirs to say; a dialog or the
    // terminal would only slow the run.
    wxLog::EnableLogging(false);
    wxSetAssertHandler(&onWxAssertion);
    wxInitAllImageHandlers();
    return display;
  }();
  return onDisplay;
}

} // namespace veko::fuzz

#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "support/WxScreenshot.h"

// What the dialog tests share: event pumping with a deadline and scripted
// modal runs. The deadlines are ones a loaded machine keeps; what is waited
// for ends the wait as soon as it comes.
namespace dialogtest {

inline bool pumpUntil(const std::function<bool()>& condition, long millis = 30000) {
  const wxLongLong deadline = wxGetLocalTimeMillis() + millis;
  while (!condition() && wxGetLocalTimeMillis() < deadline) wxTheApp->Yield(true);
  return condition();
}

// Lets the loop dispatch what is pending, without waiting for anything.
inline void flushEvents() {
  for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
}

// Runs the steps one after another inside the dialog's modal loop, each
// after the loop has dispatched the one before; ends a run that the steps
// leave open with wxID_CANCEL after a deadline so a fault cannot hang.
struct SModalRun {
  int code = 0;
  bool endedByWatchdog = false;
};

inline SModalRun runModal(const std::function<int()>& show, wxDialog* dialog,
                          std::vector<std::function<void()>> steps) {
  SModalRun run;
  auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto next = std::make_shared<std::function<void(size_t)>>();
  *next = [queue, next](size_t i) {
    if (i >= queue->size()) return;
    (*queue)[i]();
    wxTheApp->CallAfter([next, i] { if (*next) (*next)(i + 1); });
  };
  // A timer, not a self-posting call, watches the run: posting from a
  // posted call would keep the toolkit from ever mapping the dialog.
  const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
  bool started = false;
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!dialog->IsModal()) return;
    if (!started && dialog->IsShownOnScreen()) {
      started = true;
      (*next)(0);
    } else if (wxGetLocalTimeMillis() >= deadline) {
      run.endedByWatchdog = true;
      dialog->EndModal(wxID_CANCEL);
    }
  });
  watch.Start(20);
  run.code = show();
  watch.Stop();
  *next = nullptr;
  return run;
}

inline void click(wxWindow* button) {
  ASSERT_NE(button, nullptr);
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// Callers of the older name keep working.
using wxtest::saveScreenshot;

} // namespace dialogtest

#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/window.h>

// What the dialog tests share: event pumping with a deadline, scripted modal
// runs and screenshots read back from the display.
namespace dialogtest {

inline bool pumpUntil(const std::function<bool()>& condition, long millis = 10000) {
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
  const wxLongLong deadline = wxGetLocalTimeMillis() + 20000;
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

// The window as the display shows it, saved as <name>.png in the screenshot folder.
inline ::testing::AssertionResult saveScreenshot(wxWindow* window, const std::string& name) {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  if (!folder) return ::testing::AssertionFailure() << "BRINDLEX_SCREENSHOTS is not set";
  wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  window->Update();
  flushEvents();
  GtkWidget* widget = window->GetHandle();
  GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!gdkWindow) return ::testing::AssertionFailure() << "the window is not on the display";
  gdk_display_sync(gdk_window_get_display(gdkWindow));
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
  if (!pixbuf) return ::testing::AssertionFailure() << "the display gave no picture";
  const std::string path = std::string(folder) + "/" + name + ".png";
  const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr) != FALSE;
  g_object_unref(pixbuf);
  if (!saved) return ::testing::AssertionFailure() << "could not write " << path;
  return ::testing::AssertionSuccess();
}

} // namespace dialogtest

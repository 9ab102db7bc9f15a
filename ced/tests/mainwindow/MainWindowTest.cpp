// The stand-alone editor's window as a window manager shows it: 900 x 650
// with its frame, its inner area holds the page and the row of Help, Next
// and Quit, and the whole window lies within the screen's work area.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/xrc/xmlres.h>

#include <memory>

#include "ced/app/CApp.h"
#include "ced/design/CEditorFrame.h"
#include "ced/wizard/core/CStandAloneWizard.h"
#include "support/ManagedDisplay.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "support/WxUserInput.h"
#include "wizardcore/WizardTestSupport.h"

namespace {

// The window manager's display first: wx opens the display it names.
const auto* display = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(1024, 768));
const auto* gui = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Whether the window manager has framed the window: it then tells the
// frame's edges on the window.
bool framed(wxWindow* frame) {
  GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
  if (!window || !gdk_window_is_viewable(window)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(x, GDK_WINDOW_XID(window), XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                     XA_CARDINAL, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  return count == 4;
}

std::string describe(const wxRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

TEST(MainWindow, HoldsThePageAndItsButtonsWithinTheWorkArea) {
  wizardtest::CWizardEnvironment::get();
  auto wizard = std::make_unique<ced::CStandAloneWizard>();
  wizard->start();
  auto* frame = dynamic_cast<ced::CEditorFrame*>(wizard->getFrameWindow());
  ASSERT_TRUE(frame);
  frame->Show();
  auto* quit = wxDynamicCast(frame->FindWindow(XRCID("QuitButton")), wxButton);
  auto* next = wxDynamicCast(frame->FindWindow(XRCID("NextButton")), wxButton);
  ASSERT_TRUE(quit && next);
  // Placed by the window manager, decorated, and laid out by GTK.
  ASSERT_TRUE(wxtest::pumpUntil([&] {
    GtkAllocation area;
    gtk_widget_get_allocation(quit->GetHandle(), &area);
    return framed(frame) && quit->IsShownOnScreen() && area.width > 1;
  }));
  const wxRect work = wxDisplay(0u).GetClientArea();
  const wxRect inner(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
  // 900 x 650 with the window manager's frame, larger where the page needs it.
  EXPECT_GE(frame->GetSize().x, 900) << describe(frame->GetScreenRect());
  EXPECT_GE(frame->GetSize().y, 650) << describe(frame->GetScreenRect());
  EXPECT_GE(inner.height, frame->GetSizer()->GetMinSize().y) << describe(inner);
  EXPECT_TRUE(work.Contains(frame->GetScreenRect())) << describe(frame->GetScreenRect()) << " in " << describe(work);
  for (wxButton* button : {quit, next})
    EXPECT_TRUE(inner.Contains(button->GetScreenRect()))
        << button->GetLabel().utf8_string() << " at " << describe(button->GetScreenRect()) << " outside "
        << describe(inner);
  EXPECT_EQ(wxtest::clippedLabels(frame), std::vector<std::string>());
  // The picture once GTK has painted the framed window.
  bool painted = false;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(frame->GetHandle());
  const gulong handler = g_signal_connect(
      clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer done) { *static_cast<bool*>(done) = true; }),
      &painted);
  gtk_widget_queue_draw(frame->GetHandle());
  EXPECT_TRUE(wxtest::pumpUntil([&] { return painted; }));
  g_signal_handler_disconnect(clock, handler);
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "ced_main_window_managed"));
  wizard.reset();
  frame->Destroy();
  ced::CApp::getInstance()->setMainWindow(nullptr);
  wxTheApp->ProcessIdle();
}

} // namespace

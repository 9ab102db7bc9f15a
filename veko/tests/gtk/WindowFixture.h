#pragma once

// One GTK window system per test program, made by the library's start-up.

#include <gtest/gtest.h>

#include "GtkWinSupport.h"
#include "TestWindows.h"
#include "veko/gui/win32/system/CWindowSystem.h"
#include "veko/gui/win32/system/WindowSystemStartup.h"

namespace gtkwin_test {

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(startDisplay());
    system = castTo<veko::gui::win32::CWindowSystem>(sharedSystem().get());
    ASSERT_TRUE(system);
  }
  void TearDown() override { pumpPending(); }

  static P<IWindowSystem>& sharedSystem() {
    static P<IWindowSystem> made = veko::gui::win32::createGtkWindowSystem();
    return made;
  }

  // A frame of the test's window system at a place and size, not shown.
  P<CFrameWindow> makeFrame(CRect rect, int32_t kind = 0, const P<IValueList>& values = nullptr) {
    P<CFrameWindow> frame = makeP<CFrameWindow>(kind, String::fromLiteral("test"), nullptr, paramsOf(system, values));
    frame->setRect(rect);
    return frame;
  }

  // Shows a frame and waits until GTK has drawn it.
  ::testing::AssertionResult show(IFrameWindow* frame) {
    frame->setVisible(true);
    return veko::test::gtk::showAndWait(widgetOf(frame));
  }

  veko::gui::win32::CWindowSystem* system = nullptr;
};

} // namespace gtkwin_test

/*
 * Checks the display objects built from plain device and mode records, and the helpers that read
 * such data from an X display. The first tests need no display: they fill records by hand and
 * compare the names, settings and rectangles that come out. The creator tests also watch reference
 * counts. The last two set DISPLAY for their own scope and expect empty results instead of errors.
 */
#include "InfoTestSupport.h"

#include "veko/base/Cast.h"
#include "veko/win32/info/CDisplayInformation.h"

namespace veko::test {
namespace {

using win32::SDisplayDeviceRecord;
using win32::SDisplayModeRecord;

// Two of the modes share a size and differ only in frequency, which shows whether modes are
// merged. The current mode sits at x 1280 while the listed ones sit at 0, so the tests can tell
// them apart.
SDisplayDeviceRecord device(const char* name, bool attached) {
  SDisplayDeviceRecord d;
  d.name = s(name);
  d.attachedToDesktop = attached;
  d.modes = {{1920, 1080, 0, 0, 60, 32, 96}, {1280, 720, 0, 0, 60, 32, 96}, {1920, 1080, 0, 0, 50, 32, 96}};
  d.hasCurrentMode = true;
  d.currentMode = {1920, 1080, 1280, 0, 60, 32, 96};
  return d;
}

TEST(DisplayList, HoldsTheDevicesAttachedToTheDesktop) {
  // The blanks around the first name must be trimmed. The detached device in the middle is skipped
  // and the order of the others is kept.
  P<IArray> displays = win32::makeDisplayList({device("  HDMI-1 ", true), device("DP-1", false), device("eDP-1", true)});
  ASSERT_EQ(displays->getCount(), 2);
  EXPECT_EQ(str(checkedCastTo<IDisplayInformation>(displays->getAt(0))->getName()), "HDMI-1");
  EXPECT_EQ(str(checkedCastTo<IDisplayInformation>(displays->getAt(1))->getName()), "eDP-1");
}

TEST(DisplayInformation, CurrentSettingAndModesInOrder) {
  win32::CDisplayInformation info(device("HDMI-1", true));
  // The rectangle holds position and then size; with a right edge in third place it would read
  // 3200 instead of 1920.
  EXPECT_EQ(info.getCurrentRect(), (CRect{1280, 0, 1920, 1080}));
  P<IDisplaySetting> current = info.getCurrentSetting();
  EXPECT_EQ(current->getFrequency(), 60);
  EXPECT_EQ(current->getBitsPerPixel(), 32);
  EXPECT_EQ(current->getLogPixels(), 96);
  EXPECT_EQ(current->getPosition(), (SDisplayPosition{1280, 0}));
  P<IArray> settings = info.getSettings();
  ASSERT_EQ(settings->getCount(), 3);
  EXPECT_EQ(checkedCastTo<IDisplaySetting>(settings->getAt(1))->getSize(), (SDisplaySize{1280, 720}));
  EXPECT_EQ(checkedCastTo<IDisplaySetting>(settings->getAt(2))->getFrequency(), 50);
}

TEST(DisplayInformation, TheCreatorSetsTheOutPointer) {
  P<win32::CDisplayInformation> out = makeP<win32::CDisplayInformation>(device("old", true));
  P<win32::CDisplayInformation>& result = win32::createCDisplayInformation(out, device("HDMI-2", true));
  // The creator returns the caller's own pointer, not a copy of it.
  EXPECT_EQ(&result, &out);
  ASSERT_TRUE(out);
  EXPECT_EQ(str(out->getName()), "HDMI-2");
  EXPECT_EQ(out->getSettings()->getCount(), 3);
}

// Each mode becomes a setting through its creator: the out pointer lets go
// of what it held and holds the one reference of the new setting.
TEST(DisplayInformation, TheSettingCreatorReplacesWhatTheOutPointerHeld) {
  SDisplayModeRecord mode;
  mode.width = 2560;
  mode.height = 1440;
  mode.frequency = 144;
  P<win32::CDisplaySetting> out = makeP<win32::CDisplaySetting>(SDisplayModeRecord());
  P<win32::CDisplaySetting> old = out;
  // Both out and old hold the first setting, so a drop to 1 further down proves that out released
  // it.
  ASSERT_EQ(old->getRefCount(), 2);
  P<win32::CDisplaySetting>& result = win32::createCDisplaySetting(out, mode);
  EXPECT_EQ(&result, &out);
  ASSERT_TRUE(out);
  EXPECT_EQ(old->getRefCount(), 1);
  EXPECT_EQ(out->getRefCount(), 1);
  EXPECT_EQ(out->getSize(), (SDisplaySize{2560, 1440}));
  EXPECT_EQ(out->getFrequency(), 144);
  EXPECT_EQ(old->getSize(), (SDisplaySize{0, 0}));
}

TEST(DisplayInformation, UnknownCurrentModeIsAllZero) {
  SDisplayDeviceRecord d = device("VGA-1", true);
  // The record still carries a 1920 x 1080 current mode; the cleared flag alone must make the
  // result zero.
  d.hasCurrentMode = false;
  d.modes.clear();
  win32::CDisplayInformation info(d);
  EXPECT_EQ(info.getCurrentRect(), CRect());
  EXPECT_EQ(info.getCurrentSetting()->getFrequency(), 0);
  EXPECT_EQ(info.getSettings()->getCount(), 0);
}

TEST(XDisplay, DpiIsTheDesktopsScalingSetting) {
  // The value is cut to a whole number, so 120.4 gives 120. The key must match exactly, so
  // *Xft.dpi does not count, and a missing or unreadable value falls back to 96.
  struct Case {
    const char* resources;
    int32_t dpi;
  } cases[] = {
      {nullptr, 96},
      {"", 96},
      {"Xft.dpi:\t144\nXft.antialias:\t1\n", 144},
      {"Xcursor.size:\t24\nXft.dpi:\t120.4\n", 120},
      {"*Xft.dpi:\t200\n", 96},
      {"Xft.dpi:\tbig\n", 96},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win32::dpiFromResources(c.resources), c.dpi) << (c.resources ? c.resources : "(none)");
}

TEST(XDisplay, RefreshRateOfModeTimings) {
  // The rate is the pixel clock divided by the total pixels of a frame: 148500000 / (2200 * 1125)
  // = 60.
  EXPECT_EQ(win32::refreshRate(148500000, 2200, 1125), 60);
  EXPECT_EQ(win32::refreshRate(74250000, 1980, 750), 50);
  // This one comes to about 59.93, so the result has to be rounded, not cut off.
  EXPECT_EQ(win32::refreshRate(138500000, 2080, 1111), 60);
  // A zero total gives 0 instead of a division by zero.
  EXPECT_EQ(win32::refreshRate(100, 0, 10), 0);
}

TEST(XDisplay, WithoutADisplayThereIsNothing) {
  ScopedEnv display("DISPLAY", nullptr);
  // Starts with a leftover record to show that readMonitors clears the list. Having no display
  // counts as success with no monitors.
  std::vector<win32::SMonitorRecord> monitors{{1, 2, 3, 4, 5, 6}};
  EXPECT_TRUE(win32::XDisplay::readMonitors(monitors));
  EXPECT_TRUE(monitors.empty());
  EXPECT_TRUE(win32::XDisplay::readDisplayDevices().empty());
  CRect primary{0, 0, 800, 600};
  // With no display to ask, the work area is the primary rectangle that was passed in.
  EXPECT_EQ(win32::XDisplay::readWorkArea(primary), primary);
}

TEST(XDisplay, ADisplayThatDoesNotOpenIsNoDisplay) {
  // DISPLAY is set here but cannot be opened, which must give the same results as having none.
  ScopedEnv display("DISPLAY", ":none-such-display.0");
  std::vector<win32::SMonitorRecord> monitors;
  EXPECT_TRUE(win32::XDisplay::readMonitors(monitors));
  EXPECT_TRUE(monitors.empty());
  EXPECT_TRUE(win32::XDisplay::readDisplayDevices().empty());
}

} // namespace
} // namespace veko::test

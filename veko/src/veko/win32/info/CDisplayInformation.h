#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/system/IDisplayInformation.h"
#include "veko/win32/info/XDisplay.h"

namespace veko::win32 {

// One mode of a display device.
class CDisplaySetting : public CObject, public virtual IDisplaySetting {
public:
  explicit CDisplaySetting(const SDisplayModeRecord& mode) : mode(mode) {}

  SDisplaySize getSize() override { return {mode.width, mode.height}; }
  SDisplayPosition getPosition() override { return {mode.x, mode.y}; }
  int32_t getFrequency() override { return mode.frequency; }
  int32_t getBitsPerPixel() override { return mode.bitsPerPixel; }
  int32_t getLogPixels() override { return mode.logPixels; }

private:
  SDisplayModeRecord mode;
};

// A display device with its modes, filled once from its record. A device
// whose current mode is unknown has a current setting of zeros.
class CDisplayInformation : public CObject, public virtual IDisplayInformation {
public:
  explicit CDisplayInformation(const SDisplayDeviceRecord& device);

  String getName() override { return name; }
  CRect getCurrentRect() override;
  P<IDisplaySetting> getCurrentSetting() override { return currentSetting; }
  P<IArray> getSettings() override { return settings; }

private:
  String name;
  P<CDisplaySetting> currentSetting;
  P<IArray> settings;
};

// Sets out to a new setting of the mode and returns out.
P<CDisplaySetting>& createCDisplaySetting(P<CDisplaySetting>& out, const SDisplayModeRecord& mode);

// Sets out to a new display information of the device (null when making it
// throws) and returns out.
P<CDisplayInformation>& createCDisplayInformation(P<CDisplayInformation>& out, const SDisplayDeviceRecord& device);

// The devices attached to the desktop, in their order, as
// IDisplayInformation.
P<IArray> makeDisplayList(const std::vector<SDisplayDeviceRecord>& devices);

} // namespace veko::win32

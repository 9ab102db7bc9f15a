#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/values/CRect.h"

namespace veko {

class IArray;

struct SDisplaySize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const SDisplaySize&) const = default;
};

struct SDisplayPosition {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const SDisplayPosition&) const = default;
};

// One mode of a display device.
class IDisplaySetting : public virtual IBase {
public:
  virtual SDisplaySize getSize() = 0;
  virtual SDisplayPosition getPosition() = 0;
  virtual int32_t getFrequency() = 0;
  virtual int32_t getBitsPerPixel() = 0;
  virtual int32_t getLogPixels() = 0;
};

// A display device attached to the desktop, with its modes.
class IDisplayInformation : public virtual IBase {
public:
  virtual String getName() = 0;
  // Position and size of the current setting.
  virtual CRect getCurrentRect() = 0;
  virtual P<IDisplaySetting> getCurrentSetting() = 0;
  // IDisplaySetting items, one per mode.
  virtual P<IArray> getSettings() = 0;
};

} // namespace veko

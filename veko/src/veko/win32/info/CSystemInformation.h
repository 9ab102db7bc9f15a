#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/system/ISystemInformation.h"
#include "veko/win32/info/XDisplay.h"

namespace veko::win32 {

// The machine's monitors, work area and processes. The monitor list is read
// on first use and kept for the life of the object, as windows expect the
// layout they scaled for to stay put. Indexes outside the list answer a
// zero rectangle, 0 bits per pixel and 96 DPI, so that a machine without
// monitors scales as at 100 %.
class CSystemInformation : public CObject, public virtual ISystemInformation {
public:
  // Where monitors and the work area come from; the X display by default.
  using MonitorReader = bool (*)(std::vector<SMonitorRecord>& monitors);
  using WorkAreaReader = CRect (*)(const CRect& primary);

  explicit CSystemInformation(MonitorReader readMonitors = &XDisplay::readMonitors,
                              WorkAreaReader readWorkArea = &XDisplay::readWorkArea);

  int32_t getMonitorCount() override;
  int32_t getPrimaryMonitorIndex() override;
  int32_t getMonitorIndexAt(int32_t x, int32_t y, bool fallBackToPrimary) override;
  void getMonitorRect(int32_t index, int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
  void getWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
  int32_t getMonitorBitsPerPixel(int32_t index) override;
  int32_t getMonitorDpi(int32_t index) override;
  int32_t getPrimaryMonitorDpi() override;
  void getProcessTree(P<IList<IProcessInformationNode>>& roots) override;
  void getProcesses(P<IArray>& processes) override;
  void getRootProcesses(P<IArray>& processes) override;
  bool checkScreenResolutionAt(int32_t x, int32_t y, int32_t minWidth, int32_t minHeight,
                               const String& applicationName, bool showMessage, void* ownerWindow) override;
  bool checkScreenResolution(int32_t minWidth, int32_t minHeight, const String& applicationName, bool showMessage,
                             void* ownerWindow) override;

private:
  void fetchMonitors();
  const SMonitorRecord* monitorAt(int32_t index);
  bool checkMonitor(int32_t index, int32_t minWidth, int32_t minHeight, const String& applicationName,
                    bool showMessage, void* ownerWindow);

  MonitorReader readMonitors;
  WorkAreaReader readWorkArea;
  bool monitorsFetched = false;
  std::vector<SMonitorRecord> monitors;
  int32_t primaryIndex = -1;
};

} // namespace veko::win32

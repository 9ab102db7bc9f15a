#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/containers/IList.h"
#include "veko/text/String.h"

namespace veko {

class IProcessInformationNode;

// The monitors of the machine, the work area of the desktop, the running
// processes and the minimum-screen check of the windows. Monitor indexes
// are positions in the monitor list, read once on first use.
class ISystemInformation : public virtual IBase {
public:
  virtual int32_t getMonitorCount() = 0;
  virtual int32_t getPrimaryMonitorIndex() = 0;
  // The monitor holding the point (edges included); else the primary
  // monitor when `fallBackToPrimary`, else -1.
  virtual int32_t getMonitorIndexAt(int32_t x, int32_t y, bool fallBackToPrimary) = 0;
  virtual void getMonitorRect(int32_t index, int32_t& x, int32_t& y, int32_t& width, int32_t& height) = 0;
  virtual void getWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) = 0;
  virtual int32_t getMonitorBitsPerPixel(int32_t index) = 0;
  virtual int32_t getMonitorDpi(int32_t index) = 0;
  virtual int32_t getPrimaryMonitorDpi() = 0;
  // The roots of a new snapshot's process tree.
  virtual void getProcessTree(P<IList<IProcessInformationNode>>& roots) = 0;
  // Every process of a new snapshot, as IProcessInformation.
  virtual void getProcesses(P<IArray>& processes) = 0;
  // The processes of a new snapshot whose parent is not in it.
  virtual void getRootProcesses(P<IArray>& processes) = 0;
  // Whether the monitor at the point is large enough for the minimum size
  // at its DPI; when not and `showMessage`, tells the user in a message box
  // owned by `ownerWindow`. A minimum of 0 or less is not checked.
  virtual bool checkScreenResolutionAt(int32_t x, int32_t y, int32_t minWidth, int32_t minHeight,
                                       const String& applicationName, bool showMessage, void* ownerWindow) = 0;
  // The same for monitor 0.
  virtual bool checkScreenResolution(int32_t minWidth, int32_t minHeight, const String& applicationName,
                                     bool showMessage, void* ownerWindow) = 0;
};

// The process-wide system information.
P<ISystemInformation> getSystemInformation();

} // namespace veko

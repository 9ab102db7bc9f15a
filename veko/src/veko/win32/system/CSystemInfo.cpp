/*
 * Answers questions about the machine, its user, its devices and the Windows version the program
 * is told it runs on. The methods hold little logic: they pass the call to free functions declared
 * in the info headers and hand back or wrap the result. The version tests at the end give fixed
 * version numbers to shared helpers, and hasTouchInput relies on one of them. The only state kept
 * here is the DPI flag, which is atomic, so isDPIAware needs no lock.
 */
#include "veko/win32/system/CSystem.h"

#include <atomic>
#include <unistd.h>

#include "veko/system/IDisplayInformation.h"
#include "veko/system/PowerRequest.h"
#include "veko/system/SMemoryStatus.h"
#include "veko/win32/WindowsVersion.h"
#include "veko/win32/info/CDisplayInformation.h"
#include "veko/win32/info/CFileTimes.h"
#include "veko/win32/info/CNetworkAdapterInformation.h"
#include "veko/win32/info/CProcessorInformation.h"
#include "veko/win32/info/LocaleNames.h"
#include "veko/win32/info/MachineNames.h"
#include "veko/win32/info/MemoryStatus.h"
#include "veko/win32/info/OSVersion.h"
#include "veko/win32/info/PowerRequests.h"
#include "veko/win32/info/TouchInput.h"
#include "veko/win32/info/XDisplay.h"

namespace veko::win32 {

namespace {

// Process-wide, never reset: -1 not known yet, 0 not aware, 1 aware.
std::atomic<int32_t> dpiAwareness{-1};

} // namespace

String CSystem::getUserLocaleName() { return getUserLocaleNameFromEnvironment(); }

String CSystem::getSystemLocaleName() { return getSystemLocaleNameFromEnvironment(); }

String CSystem::getComputerName() { return readComputerName(); }

uint32_t CSystem::getCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

P<COSVersionInfo> CSystem::getOSVersion() { return readOSVersion(); }

void CSystem::getMemoryStatus(SMemoryStatus& status) { readMemoryStatus(status); }

int32_t CSystem::getProcessorCount() { return readProcessorCount(); }

P<IProcessorInformation> CSystem::createProcessorInformation() {
  P<CProcessorInformation> processor;
  return createCProcessorInformation(processor);
}

String CSystem::getUserName() { return readUserName(); }

bool CSystem::hasTouchInput() {
  // An XP answer settles the question before any device is looked at, so a touch screen that is
  // present still counts as absent there.
  if (isWindowsXPFamily()) return false;
  return detectTouchScreen();
}

P<IArray> CSystem::getDisplays() { return makeDisplayList(XDisplay::readDisplayDevices()); }

P<IEnum> CSystem::getNetworkAdapters() {
  // The list has to exist even when there are no adapters, because getEnum is called on it
  // directly.
  P<IArray> adapters = makeNetworkAdapterList(readNetworkAdapterRecords());
  return adapters->getEnum();
}

P<IFileTimes> CSystem::createFileTimes(const IURI& uri) {
  P<CFileTimes> times;
  return createCFileTimes(times, uri);
}

bool CSystem::setPowerRequest(PowerRequest flags) { return applyPowerRequest(static_cast<uint32_t>(flags)); }

bool CSystem::isDPIAware() {
  // Linux never scales a program's windows behind its back: every process
  // draws in real pixels, as a DPI-aware one does on Windows.
  int32_t expected = -1;
  // The exchange succeeds only while the value is still -1. The first call stores 1; a thread that
  // loses the race finds 1 already there, so both return true.
  dpiAwareness.compare_exchange_strong(expected, 1);
  return dpiAwareness.load() > 0;
}

// System aware: the scaling comes from the desktop's one setting.
int32_t CSystem::getProcessDPIAwareness() { return 1; }

bool CSystem::isWindowsNT() { return win32::isWindowsNT(); }
// The first pair is the NT version, the second the version on the 9x line: 98 is 4.10 and ME is
// 4.90.
bool CSystem::isWindows98OrLater() { return isWindowsVersionAtLeast(5, 0, 4, 10); }
bool CSystem::isWindowsMEOrLater() { return isWindowsVersionAtLeast(5, 0, 4, 90); }
bool CSystem::isWindows2000OrLater() { return isWindowsVersionAtLeast(5, 0, -1, -1); }
// Matches 5.1 exactly, unlike isWindowsXPOrLater, which also accepts newer versions.
bool CSystem::isWindowsXPFamily() { return isWindowsNTVersion(5, 1); }
bool CSystem::isWindowsXPOrLater() { return isWindowsVersionAtLeast(5, 1, -1, -1); }
bool CSystem::isWindowsVistaOrLater() { return isWindowsVersionAtLeast(6, 0, -1, -1); }
bool CSystem::isWindows7OrLater() { return isWindowsVersionAtLeast(6, 1, -1, -1); }
bool CSystem::isWindows8OrLater() { return isWindowsVersionAtLeast(6, 2, -1, -1); }

} // namespace veko::win32

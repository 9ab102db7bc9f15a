/*
 * Forwards log lines of the base library to framework log managers through one bridge object per
 * manager. The bridges sit in a list guarded by a mutex: registerFor finds or adds a bridge and
 * hooks it into the base log manager, and unregisterAll unhooks them but keeps the list, so that a
 * later registerFor can reuse the objects.
 */
#include "qmx2plugins/ape/log/CVekoToQmxLog.h"

#include <vector>

#include "veko/log/ILogManager.h"
#include "veko/sync/IMutex.h"

namespace qmx2::common {

namespace {

struct SBridges {
  veko::P<veko::IMutex> mutex = veko::createMutex();
  std::vector<veko::P<CVekoToQmxLog>> list;
  bool registered = false;
};

// Lives as long as the module (which is never unloaded).
SBridges& bridges() {
  static auto* all = new SBridges();
  return *all;
}

} // namespace

CVekoToQmxLog::CVekoToQmxLog(ILogManager* m) : manager(m) {}

int32_t CVekoToQmxLog::frameworkLevel(veko::LogLevel level) {
  switch (level) {
  case veko::LogDebug:
    return FrameworkLogDebug;
  case veko::LogInfo:
    return FrameworkLogInfo;
  case veko::LogWarning:
    return FrameworkLogWarning;
  default:
    return FrameworkLogError;
  }
}

// Numbers other than the three named here, such as 7, fall to LogError through the default.
veko::LogLevel CVekoToQmxLog::baseLevel(int32_t level) {
  switch (level) {
  case FrameworkLogWarning:
    return veko::LogWarning;
  case FrameworkLogInfo:
    return veko::LogInfo;
  case FrameworkLogDebug:
    return veko::LogDebug;
  default:
    return veko::LogError;
  }
}

// Without a manager the answer is LogError, which is what baseLevel makes of FrameworkLogError.
veko::LogLevel CVekoToQmxLog::getLevel() { return baseLevel(manager ? manager->getLogLevel() : FrameworkLogError); }

void CVekoToQmxLog::log(veko::LogLevel level, const veko::String&, const veko::String& text, int64_t) {
  if (manager) manager->logText(frameworkLevel(level), text);
}

void CVekoToQmxLog::logException(const veko::String&, const veko::CException& e) {
  if (manager) manager->logException(FrameworkLogError, e);
}

void CVekoToQmxLog::registerFor(ILogManager* logManager) {
  if (!logManager) return;
  SBridges& all = bridges();
  veko::CMutexLock lock(all.mutex);
  veko::P<CVekoToQmxLog> bridge;
  for (const auto& b : all.list) {
    if (b->isFor(logManager)) bridge = b;
  }
  if (!bridge) {
    bridge = veko::makeP<CVekoToQmxLog>(logManager);
    all.list.push_back(bridge);
    veko::getLogManager()->addLog(veko::String(), bridge);
  } else if (!all.registered) {
    // Taken off by an earlier plug-in's end: registered again, so a later
    // plug-in's lines still arrive.
    veko::getLogManager()->addLog(veko::String(), bridge);
  }
  all.registered = true;
}

void CVekoToQmxLog::unregisterAll() {
  SBridges& all = bridges();
  veko::CMutexLock lock(all.mutex);
  // A second call in a row finds the flag cleared and removes nothing.
  if (!all.registered) return;
  // The list keeps its references, so the bridges outlive their removal and bridgeCount does not
  // drop.
  for (const auto& b : all.list) veko::getLogManager()->removeLog(veko::String(), b.get());
  all.registered = false;
}

int32_t CVekoToQmxLog::bridgeCount() {
  SBridges& all = bridges();
  veko::CMutexLock lock(all.mutex);
  return static_cast<int32_t>(all.list.size());
}

} // namespace qmx2::common

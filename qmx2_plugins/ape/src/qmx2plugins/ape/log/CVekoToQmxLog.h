#pragma once

#include "qmx2/log/ILogManager.h"
#include "veko/base/CObject.h"
#include "veko/log/ILog.h"

namespace qmx2::common {

// Carries the base library's log lines of this module into the framework
// log, levels mapped (the component name is dropped).
class CVekoToQmxLog : public veko::CObject, public virtual veko::ILog {
public:
  explicit CVekoToQmxLog(ILogManager* logManager);

  void setFormat(const veko::String&, const veko::String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override;
  void log(veko::LogLevel level, const veko::String& component, const veko::String& text, int64_t time) override;
  void logException(const veko::String& component, const veko::CException& e) override;

  bool isFor(const ILogManager* logManager) const { return manager.get() == logManager; }

  static int32_t frameworkLevel(veko::LogLevel level);
  static veko::LogLevel baseLevel(int32_t frameworkLevel);

  // The module's bridge for logManager, made and registered on first use
  // (once per framework log manager); unregisterAll takes every bridge off
  // the base library's log manager again.
  static void registerFor(ILogManager* logManager);
  static void unregisterAll();
  static int32_t bridgeCount();

private:
  veko::P<ILogManager> manager;
};

} // namespace qmx2::common

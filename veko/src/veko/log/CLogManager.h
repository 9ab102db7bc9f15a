#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/log/ILogManager.h"

namespace veko {

class IMutex;

// The log manager. Its lock guards only the level and the registrations:
// a message takes a snapshot of the sinks that get it and calls them after
// the lock is released, so a slow or blocking sink never holds up other
// threads' registrations and a sink may log or register from inside log.
// A sink that throws is reported on stderr (once) and never fails the code
// that logged; the remaining sinks still get the message.
class CLogManager final : public CObject, public virtual ILogManager {
public:
  CLogManager();
  ~CLogManager() override;

  void setFormat(const String& component, const String& lineTemplate) override;
  void setLevel(LogLevel level) override;
  LogLevel getLevel() override;
  void log(LogLevel level, const String& component, const String& text, int64_t time) override;

  void addLog(const String& component, const P<ILog>& log) override;
  void removeLog(const String& component, ILog* log) override;

  // The message to every sink that takes it; answers how many took it
  // without an error.
  int32_t dispatch(LogLevel level, const String& component, const String& text, int64_t time);

private:
  void snapshot(const String& component, std::vector<P<ILog>>& out);

  P<IMutex> lock;
  // Per component and for all components, oldest registration first.
  std::map<String, std::vector<P<ILog>>> components;
  std::vector<P<ILog>> allComponents;
  LogLevel level = LogInfo;
  std::atomic<bool> sinkFailureReported{false};
};

} // namespace veko

#pragma once

#include "veko/base/P.h"
#include "veko/log/ILog.h"

namespace veko {

// The dispatcher of log messages: itself a sink, it hands each message at
// or above its own level to the sinks of the message's component and then
// to the sinks of all components, newest registration first.
class ILogManager : public virtual ILog {
public:
  // An empty or null component name registers the sink for all components.
  virtual void addLog(const String& component, const P<ILog>& log) = 0;
  // Removes the newest registration of this very sink from the list the
  // name selects; an unknown sink is ignored.
  virtual void removeLog(const String& component, ILog* log) = 0;
};

// The process-wide log manager, made on first use (level INFO).
P<ILogManager> getLogManager();

} // namespace veko

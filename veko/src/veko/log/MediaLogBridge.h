#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/log/ILogManager.h"

namespace veko {

// The media framework numbers its log levels the other way round: 0 is
// ERROR, 3 DEBUG. -1 for a level outside 0 to 3.
int32_t logLevelFromMediaLevel(int32_t mediaLevel);
int32_t mediaLevelFromLogLevel(LogLevel level);

// What the media framework's log proxy does with the framework's level
// numbers, over a log manager (the singleton unless one is given).
class CMediaLogBridge {
public:
  explicit CMediaLogBridge(const P<ILogManager>& manager = nullptr);

  // The manager's level as a framework level; -1 when it has none.
  int32_t getLevel();
  // Framework levels 0 to 3 set the manager's level; others change nothing.
  void setLevel(int32_t mediaLevel);
  // error, warning, info or debug by framework level (info for any other),
  // with an empty component name.
  void log(int32_t mediaLevel, const String& text);

private:
  P<ILogManager> getManager();

  P<ILogManager> manager;
};

} // namespace veko

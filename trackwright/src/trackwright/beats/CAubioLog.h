#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/log/ILog.h"
#include "veko/text/String.h"

namespace aubiolib {

// Routes aubio's log lines into our logs: registered with aubio while aubio
// is loaded, a singleton of the global object factory.
class CAubioLog : public veko::CObject {
public:
  CAubioLog();
  ~CAubioLog() override;

  // Null is ignored.
  void addLog(veko::ILog* log);
  void removeLog(veko::ILog* log);
  // aubio's level and its message: the level's name in front, at our level,
  // to each sink whose own level lets it through, under "aubio".
  void logMessage(int32_t level, const char* message);

private:
  veko::LogLevel debuggerLevel = veko::LogInfo;
  veko::P<veko::IArray> sinks;
};

veko::P<CAubioLog> getAubioLog();

// aubio's log function: data is the bridge.
void aubioLogCallback(int level, const char* message, void* data);

} // namespace aubiolib

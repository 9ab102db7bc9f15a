#pragma once

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {
class ILog;
}

namespace ced {

// The log file of a stand-alone run: the first free name in the folder
// ("log.txt", else "log_<hex>.txt"), opened for appending under an
// advisory lock so that a second running instance moves to another name,
// added to the process-wide log manager and begun with a block of system
// information.
class CLogManager : public veko::CObject {
public:
  CLogManager(const veko::String& productName, const veko::String& version, const veko::String& logFolder);
  ~CLogManager() override;

  veko::P<veko::IURI> getLogFile() const { return logFile; }
  // The native path of the log file.
  veko::String getLogPath() const { return logPath; }

  // The opening block: product and version, the OS, the memory figures.
  static veko::String buildSystemInformation(const veko::String& productName, const veko::String& version);

private:
  veko::P<veko::IURI> logFile;
  veko::String logPath;
  veko::P<veko::ILog> sink;
};

} // namespace ced

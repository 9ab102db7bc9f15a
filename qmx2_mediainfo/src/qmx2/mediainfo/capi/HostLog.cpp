#include "qmx2/mediainfo/capi/HostLog.h"

#include <cstdlib>

#include "veko/errors/CException.h"
#include "veko/log/CTextFileLog.h"
#include "veko/log/ILogManager.h"
#include "veko/system/ISystem.h"
#include "veko/uri/IURI.h"

namespace qmx2::mediainfo {

void ensureHostLog() {
  // Called under the library lock.
  static bool done = false;
  if (done) return;
  done = true;
  const char* path = std::getenv("QMX2_MEDIAINFO_LOG");
  if (!path || path[0] != '/') return;
  try {
    veko::P<veko::IURI> uri = veko::pathToURI(veko::String::fromUTF8(path));
    veko::P<veko::ILog> log = veko::makeP<veko::CTextFileLog>(*uri, veko::String::fromLiteral("qmx2_mediainfo"), true);
    veko::getLogManager()->addLog(veko::String(), log);
  } catch (const veko::CException&) {
    // No log file: the library works on without one.
  }
}

} // namespace qmx2::mediainfo

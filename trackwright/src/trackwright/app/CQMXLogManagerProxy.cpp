/*
 * Passes each call on to the process log through a CMediaLogBridge made for that call alone, so no
 * state lives here between calls.
 */
#include "trackwright/app/CQMXLogManagerProxy.h"

#include "veko/errors/CException.h"
#include "veko/log/MediaLogBridge.h"
#include "veko/text/CStringFormat.h"

namespace trackwright {

void CQMXLogManagerProxy::setLogLevel(int32_t level) { veko::CMediaLogBridge().setLevel(level); }

int32_t CQMXLogManagerProxy::getLogLevel() { return veko::CMediaLogBridge().getLevel(); }

void CQMXLogManagerProxy::logText(int32_t level, const veko::String& text) { veko::CMediaLogBridge().log(level, text); }

void CQMXLogManagerProxy::logException(int32_t level, const veko::CException& exception) {
  // The message fills the first %s and the type the second: "x" of type "Y" gives "Exception: x
  // Type: Y".
  veko::CStringFormat line(veko::String::fromLiteral("Exception: %s Type: %s"));
  line << exception.getMessage() << exception.getType();
  logText(level, line.toString());
}

} // namespace trackwright

#pragma once

#include "qmx2/log/ILogManager.h"
#include "veko/base/CObject.h"

namespace trackwright {

// Sends the media framework's log lines to the process-wide log under the
// empty component; the framework counts its levels the other way round
// (0 error .. 3 debug). Keeps nothing itself.
class CQMXLogManagerProxy : public veko::CObject, public virtual qmx2::common::ILogManager {
public:
  void setLogLevel(int32_t level) override;
  int32_t getLogLevel() override;
  void logXml(int32_t, const TiXmlElement*) override {}
  void logText(int32_t level, const veko::String& text) override;
  void logException(int32_t level, const veko::CException& exception) override;
  void logXmlText(int32_t level, const veko::String& xml) override { logText(level, xml); }
  veko::String getXml() override { return veko::String(); }
  void clear() override {}
};

} // namespace trackwright

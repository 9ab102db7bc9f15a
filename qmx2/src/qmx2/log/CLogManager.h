#pragma once

#include <memory>

#include "qmx2/log/ILogManager.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace veko {
class IMutex;
}

namespace qmx2::common {

// The in-memory framework log: an XML tree under a root of the given name,
// each entry a "logentry" element with "level" and "time" attributes around
// the logged element ("textlog" with a CDATA section for text). It lives as
// long as the process may, so it keeps at most MaxEntries entries and drops
// the oldest beyond that.
class CLogManager : public veko::CObject, public virtual ILogManager {
public:
  explicit CLogManager(const veko::String& rootName);
  ~CLogManager() override;

  static constexpr int32_t MaxEntries = 10000;

  void setLogLevel(int32_t level) override { logLevel = level; }
  int32_t getLogLevel() override { return logLevel; }
  void logXml(int32_t level, const TiXmlElement* element) override;
  void logText(int32_t level, const veko::String& text) override;
  void logException(int32_t level, const veko::CException& exception) override;
  void logXmlText(int32_t level, const veko::String& xml) override;
  veko::String getXml() override;
  void clear() override;

  // "error", "warning", "info", "debug", else "unknown".
  static const char* levelWord(int32_t level);

private:
  int32_t logLevel = FrameworkLogInfo;
  std::unique_ptr<TiXmlElement> root;
  int32_t entryCount = 0;
  veko::P<veko::IMutex> lock;
};

veko::P<ILogManager> createLogManager(const veko::String& rootName);

} // namespace qmx2::common

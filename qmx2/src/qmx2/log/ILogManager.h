#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

class TiXmlElement;

namespace veko {
class CException;
}

namespace qmx2::common {

// The framework's own log levels, unlike the base library's.
enum FrameworkLogLevel : int32_t {
  FrameworkLogError = 0,
  FrameworkLogWarning = 1,
  FrameworkLogInfo = 2,
  FrameworkLogDebug = 3,
};

// The media framework's log: entries at or below the log level are kept,
// as text, XML or exceptions; nothing here ever reports a failure.
class ILogManager : public virtual veko::IBase {
public:
  virtual void setLogLevel(int32_t level) = 0;
  virtual int32_t getLogLevel() = 0;
  // The caller keeps its element; the log keeps a copy.
  virtual void logXml(int32_t level, const TiXmlElement* element) = 0;
  virtual void logText(int32_t level, const veko::String& text) = 0;
  virtual void logException(int32_t level, const veko::CException& exception) = 0;
  // Text that does not parse as XML is logged as text.
  virtual void logXmlText(int32_t level, const veko::String& xml) = 0;
  // The empty string while the log holds no entry.
  virtual veko::String getXml() = 0;
  virtual void clear() = 0;
};

} // namespace qmx2::common

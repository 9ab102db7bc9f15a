#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/log/LogLevel.h"
#include "veko/text/String.h"

namespace veko {

class CException;

// A log sink. A message is a level, a component name, a text and a time in
// milliseconds since 1900-01-01 UTC (-1 for now). The shortcuts and the
// exception form share one body that forwards to log.
class ILog : public virtual IBase {
public:
  virtual void setFormat(const String& component, const String& lineTemplate) = 0;
  virtual void setLevel(LogLevel level) = 0;
  virtual LogLevel getLevel() = 0;
  virtual void log(LogLevel level, const String& component, const String& text, int64_t time) = 0;
  virtual void debug(const String& component, const String& text);
  virtual void info(const String& component, const String& text);
  virtual void warning(const String& component, const String& text);
  virtual void error(const String& component, const String& text);
  // Level ERROR with the exception's message.
  virtual void logException(const String& component, const CException& e);
};

} // namespace veko

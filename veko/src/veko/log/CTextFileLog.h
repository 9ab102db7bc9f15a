#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/log/ILog.h"

namespace veko {

class IMutex;
class IOutStream;
class IURI;
class ITimeManager;

// The file sink: each message becomes one UTF-8 line (no byte-order mark,
// ended by "\r\n") built from a line template whose placeholders
// %TIMESTAMP% (local time of day, "%02d:%02d:%02d"), %LOGLEVEL%,
// %COMPONENT% and %LOG% are replaced one after the other, in that order:
// a placeholder inside the component name is filled by the later steps,
// one inside the text stays as written. Carriage returns and line feeds inside
// a component name or text are written as the two characters \r and \n, so
// a message can never start a line of its own. A write error is reported
// on stderr once and never reaches the code that logged.
class CTextFileLog : public CObject, public virtual ILog {
public:
  static constexpr const char* DefaultTemplate = "%TIMESTAMP% [%LOGLEVEL%] %COMPONENT%: %LOG%";

  // Creates the file anew (others may read it while it is open); errors of
  // opening the stream pass through. The name is not used.
  CTextFileLog(IURI& uri, const String& name, bool flushEachLine);
  // Over a stream that is already open.
  CTextFileLog(const P<IOutStream>& stream, bool flushEachLine);
  ~CTextFileLog() override;

  // For tests: the clock and zone of the time stamps. The program sets none
  // and stamps with the time manager singleton.
  void setTimeManager(const P<ITimeManager>& timeManager);
  // How many lines could not be written.
  int32_t getWriteErrorCount();

  void setFormat(const String& component, const String& lineTemplate) override;
  void setLevel(LogLevel level) override;
  LogLevel getLevel() override;
  void log(LogLevel level, const String& component, const String& text, int64_t time) override;

  // The line for a message, without the line end.
  String formatLine(LogLevel level, const String& component, const String& text, int64_t time);

private:
  P<IMutex> lock;
  P<IOutStream> stream;
  P<IURI> uri;
  bool flushEachLine;
  LogLevel level = LogInfo;
  String lineTemplate;
  P<ITimeManager> timeManager;
  int32_t writeErrors = 0;
};

} // namespace veko

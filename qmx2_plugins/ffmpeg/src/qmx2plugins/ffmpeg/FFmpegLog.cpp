#include "qmx2plugins/ffmpeg/FFmpegLog.h"

#include <cstdarg>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

#include "qmx2/context/IQMXContext.h"
#include "qmx2/log/ILogManager.h"

namespace qmx2plugins::ffmpeg {

namespace {

struct SRoute {
  std::mutex mutex;
  qmx2::common::IQMXContext* owner = nullptr;
  veko::P<qmx2::common::ILogManager> log;
};

// Never destroyed: libav may log from its threads until the process ends.
SRoute& route() {
  static SRoute* shared = new SRoute;
  return *shared;
}

void onLine(void* object, int level, const char* format, va_list arguments) {
  if (level > av_log_get_level()) return;
  try {
    // Whether the next line starts with libav's "[name @ address]" prefix:
    // a line may come in pieces.
    thread_local int printPrefix = 1;
    char line[1024];
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(object, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
    if (length == 0) return;
    SRoute& shared = route();
    std::lock_guard<std::mutex> guard(shared.mutex);
    if (shared.log) shared.log->logText(frameworkLevelOf(level), veko::String::fromUTF8(line));
  } catch (...) {
    // Nothing may cross back into libav; a line that cannot be logged is lost.
  }
}

} // namespace

int frameworkLevelOf(int avLevel) {
  if (avLevel <= AV_LOG_ERROR) return qmx2::common::FrameworkLogError;
  if (avLevel <= AV_LOG_WARNING) return qmx2::common::FrameworkLogWarning;
  if (avLevel <= AV_LOG_INFO) return qmx2::common::FrameworkLogInfo;
  return qmx2::common::FrameworkLogDebug;
}

void routeFFmpegLog(qmx2::common::IQMXContext* context) {
  SRoute& shared = route();
  {
    std::lock_guard<std::mutex> guard(shared.mutex);
    shared.owner = context;
    shared.log = context ? context->getLogManager() : nullptr;
  }
  av_log_set_callback(&onLine);
}

void releaseFFmpegLog(qmx2::common::IQMXContext* context) {
  SRoute& shared = route();
  std::lock_guard<std::mutex> guard(shared.mutex);
  if (shared.owner != context) return;
  shared.owner = nullptr;
  shared.log = nullptr;
}

} // namespace qmx2plugins::ffmpeg

#pragma once

namespace qmx2::common {
class IQMXContext;
}

namespace qmx2plugins::ffmpeg {

// libav writes its log lines ("[mp3float @ 0x...] ...") to stderr, where a
// user sees them, once per process that decodes. Routed here, they go into
// the framework log of the newest plug-in's context at their own level
// (error, warning, info; verbose and below as debug), and no longer to the
// terminal. The routing is process-wide, as libav's log callback is.
void routeFFmpegLog(qmx2::common::IQMXContext* context);
// The plug-in of that context goes: its log takes no more lines.
void releaseFFmpegLog(qmx2::common::IQMXContext* context);

// The framework log level of a libav level.
int frameworkLevelOf(int avLevel);

} // namespace qmx2plugins::ffmpeg

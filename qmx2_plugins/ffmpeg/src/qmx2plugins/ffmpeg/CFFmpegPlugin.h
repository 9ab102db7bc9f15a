#pragma once

#include "qmx2plugins/common/CMediaPlugin.h"

namespace qmx2plugins::ffmpeg {

// qmx2_ffmpeg: reads the audio and the first video stream of whatever
// libavformat/libavcodec decode and writes the kinds of CFFmpegFormat,
// chosen by extension. libav's log goes into the framework log of its
// context (FFmpegLog.h).
class CFFmpegPlugin : public CMediaPlugin {
public:
  explicit CFFmpegPlugin(qmx2::common::IQMXContext* context);
  ~CFFmpegPlugin() override;

  // Opens the file to check it: CQMXError when it does not decode, null
  // when no source is asked for.
  veko::P<qmx2::common::ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SSourceParams* params) override;
  // Null when no audio writer is asked for or the extension names no kind
  // it writes; the file is made on open.
  veko::P<qmx2::common::IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SFormatParams* params) override;
};

} // namespace qmx2plugins::ffmpeg

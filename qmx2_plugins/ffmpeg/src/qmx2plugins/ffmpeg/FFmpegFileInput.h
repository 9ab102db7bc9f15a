#pragma once

#include <string>

#include "veko/base/P.h"

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;

namespace veko {
class IURI;
class ISeekableInStream;
} // namespace veko

namespace qmx2plugins::ffmpeg {

// libavformat's input over a local file read through the system's disk
// stream, which refuses a FIFO, socket or device without blocking: FFmpeg's
// own file protocol would wait in open() for a FIFO's writer for ever. The
// file's path still names the input, so the probe sees its extension. No
// exception crosses FFmpeg: a failed read or seek is kept and fails there.
class CFFmpegFileInput {
public:
  CFFmpegFileInput() = default;
  ~CFFmpegFileInput();
  CFFmpegFileInput(const CFFmpegFileInput&) = delete;
  CFFmpegFileInput& operator=(const CFFmpegFileInput&) = delete;

  // Opens the file (CQMXError "cannot open" with the stream's reason, as
  // for a file that is no regular file) and then avformat_open_input on
  // it; its result code.
  // The context must be closed before this input is closed or destroyed.
  int open(veko::IURI& uri, AVFormatContext** format, AVDictionary** options);
  void close();

private:
  static int readPacket(void* opaque, unsigned char* buffer, int size);
  static int64_t seek(void* opaque, int64_t offset, int whence);

  veko::P<veko::ISeekableInStream> stream;
  AVIOContext* io = nullptr;
};

} // namespace qmx2plugins::ffmpeg

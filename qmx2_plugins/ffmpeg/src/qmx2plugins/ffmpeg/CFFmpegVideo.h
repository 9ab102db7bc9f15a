#pragma once

#include <cstdint>
#include <string>

#include "qmx2/picture/IQMXPicture.h"
#include "qmx2plugins/ffmpeg/FFmpegFileInput.h"
#include "veko/base/P.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/IURI.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace qmx2plugins::ffmpeg {

// The first video stream of a file as pictures, on a demuxer of its own so
// that it reads independently of the audio. YUV 4:2:0 becomes YV12, NV12
// and YUYV stay what they are, RGB kinds become 32-bit RGB, anything else
// is converted to YV12 (libswscale). The YUV kinds keep even sizes (an odd
// last row or column is cut). A maximum size scales pictures down, aspect
// kept. Seeks land on the frame shown at the time. Failures are CQMXError.
class CFFmpegVideo {
public:
  CFFmpegVideo(veko::IMemoryManager* memoryManager, veko::IURI* uri);
  ~CFFmpegVideo();
  CFFmpegVideo(const CFFmpegVideo&) = delete;
  CFFmpegVideo& operator=(const CFFmpegVideo&) = delete;

  // False when the file holds no video stream; otherwise it decodes the
  // first picture, so a stream that opens shows. The stream's properties
  // stay known after close.
  bool open();
  void close();
  bool isOpen() const { return format != nullptr; }

  void setMaxSize(int32_t width, int32_t height);
  int32_t getWidth();
  int32_t getHeight();
  // -1 at the end of the stream.
  double peekNextTimestamp();
  // Null at the end of the stream.
  veko::P<qmx2::common::IQMXPicture> getNextPicture();
  bool isEOF();
  void seek(double time);
  double getDuration() const { return duration; }
  int32_t getPixelAspectNum() const { return aspectNum; }
  int32_t getPixelAspectDen() const { return aspectDen; }
  int32_t getFrameRateNum() const { return rateNum; }
  int32_t getFrameRateDen() const { return rateDen; }
  double getFrameDuration() const;

private:
  // Decodes until a frame is pending (true) or the stream ends (false).
  bool fillPending();
  double timeOf(const AVFrame* frame) const;
  // The kind and the output size for a frame of this size and format.
  void outputFor(int width, int height, int pixelFormat, int32_t& kind, int32_t& outWidth, int32_t& outHeight) const;
  veko::P<qmx2::common::IQMXPicture> pictureOfPending();

  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<veko::IURI> uri;
  CFFmpegFileInput input;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int streamIndex = -1;
  bool pending = false;
  bool inputDone = false;
  bool decoderDone = false;
  // Frames before this time are dropped after a seek; below 0 none.
  double seekTarget = -1.0;
  // The time of the last frame, for frames without one.
  double lastTime = -1.0;
  double duration = 0.0;
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
  int32_t aspectNum = 1;
  int32_t aspectDen = 1;
  int32_t rateNum = 0;
  int32_t rateDen = 1;
  // The stream's own size and pixel format, kept after close.
  int codedWidth = 0;
  int codedHeight = 0;
  int codedFormat = -1;
};

} // namespace qmx2plugins::ffmpeg

#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/sources/IVideoSource.h"
#include "qmx2plugins/ffmpeg/CFFmpegVideo.h"
#include "qmx2plugins/ffmpeg/FFmpegFileInput.h"
#include "qmx2plugins/common/CPcmChunkMaker.h"
#include "veko/base/CObject.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace qmx2plugins::ffmpeg {

// An audio stream of whatever libavformat and libavcodec read, one chunk
// per decoded frame, in the format it was asked for (its own where the
// record leaves a field 0). Seeks land on the exact sample where the
// frames carry exact times (PCM, FLAC, WavPack, ...) and on the frame
// otherwise. Opening decodes the first frame, so a file that opens plays;
// every failure is a CQMXError. Asked for video too (types bit 1), it also
// gives the pictures of the first video stream; a file needs only one of
// the kinds asked for. The end of the stream is the audio's when audio is
// read, the pictures' otherwise.
class CFFmpegSource : public veko::CObject,
                      public virtual qmx2::common::IAudioSource,
                      public virtual qmx2::common::IVideoSource {
public:
  CFFmpegSource(qmx2::common::IQMXContext* context, veko::IURI* uri,
                const qmx2::common::IQMXPlugin::SSourceParams& params, int32_t types = 2);
  ~CFFmpegSource() override;

  bool isOpened() override { return format != nullptr || video.isOpen(); }
  void open() override;
  void close() override;
  void skipToTime(double time) override;
  double getDuration() override;
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override;
  void setStartTime(double time) override { startTime = time; }
  double getStartTime() override { return startTime; }
  veko::P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override;

  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t index) override;
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  int32_t getChannelConfiguration() override;

  void setMaxSize(int32_t width, int32_t height) override { video.setMaxSize(width, height); }
  int32_t getWidth() override;
  int32_t getHeight() override;
  double peekNextPictureTimestamp() override;
  veko::P<qmx2::common::IQMXPicture> getNextPicture() override;
  int32_t getPixelAspectNum() override;
  int32_t getPixelAspectDen() override;
  double getFrameDuration() override;
  int32_t getFrameRateNum() override;
  int32_t getFrameRateDen() override;

private:
  void openAll();
  // Opens the video part when the file has one (it is then kept open).
  void probeVideo();
  void openStream();
  void closeStream();
  // The next decoded frame (trimmed to the seek target), false at the end.
  bool decodeFrame();
  veko::P<qmx2::audio::IAudioChunk> chunkOfFrame();
  const SPcmFormat& output();

  veko::P<qmx2::common::IQMXContext> context;
  veko::P<veko::IURI> uri;
  qmx2::common::IQMXPlugin::SSourceParams params;
  CFFmpegFileInput input;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::vector<int> audioStreams;
  int32_t selected = 0;
  int streamIndex = -1;
  SPcmFormat own;
  SPcmFormat wanted;
  bool formatKnown = false;
  std::unique_ptr<CPcmChunkMaker> maker;
  bool framePending = false;
  bool inputDone = false;
  bool decoderDone = false;
  bool drained = false;
  int64_t nextSample = 0;
  int64_t seekTarget = -1;
  double duration = 0.0;
  double startTime = 0.0;
  int32_t types;
  CFFmpegVideo video;
  bool probed = false;
};

} // namespace qmx2plugins::ffmpeg

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2plugins/common/CPcmChunkMaker.h"
#include "veko/base/CObject.h"

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace qmx2plugins::ffmpeg {

// One kind of file the writer makes: the extension, the muxer and the
// encoder of libavformat/libavcodec.
struct SWriterKind {
  const char* extension;
  const char* muxer;
  const char* encoder;
};

// The kind for an extension (without the dot, any case); null when none.
const SWriterKind* writerKindFor(const std::string& extension);
const std::vector<SWriterKind>& writerKinds();

// Encodes the record's PCM format into FLAC, MP3 (libmp3lame), Ogg Vorbis,
// Opus (at 48 kHz, resampled inside), AAC in M4A, WMA or WAV, chosen by
// the URI's extension. Quality (0 to 1) and bit rate (kbit/s) may be set
// before open; they map onto each encoder's own controls. Samples are
// converted to the encoder's format on the way in and gathered into the
// encoder's frame size; close flushes and writes the trailer.
class CFFmpegFormat : public veko::CObject, public virtual qmx2::common::IAudioFormat {
public:
  // CQMXError for a format other than 1 to 8 channels of 1 to 4 bytes.
  CFFmpegFormat(veko::IURI* uri, const SWriterKind& kind, const qmx2::common::IQMXPlugin::SFormatParams& params);
  ~CFFmpegFormat() override;

  bool isOpened() override { return output != nullptr; }
  void open() override;
  void close() override;
  veko::P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override;
  int64_t getEstimatedSizeBytes(double duration) override;

  int32_t getSampleRate() override { return format.rate; }
  int32_t getChannelCount() override { return format.channels; }
  int32_t getBytesPerSample() override { return format.bytesPerSample; }
  void setAudioQuality(double quality) override;
  void setAudioBitRate(int32_t nominal, int32_t min, int32_t max) override;
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override;

private:
  void openOutput();
  void configure(AVCodecContext* c);
  void freeAll();
  void pushSamples(const uint8_t* const* planes, int32_t frames);
  void encodeFrames(bool last);
  void sendFrame(AVFrame* f);

  veko::P<veko::IURI> uri;
  SWriterKind kind;
  SPcmFormat format;
  double quality = 0.0;
  int32_t bitRate = 0;
  int32_t minRate = 0;
  int32_t maxRate = 0;
  AVFormatContext* output = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::unique_ptr<CSwrConverter> converter;
  std::vector<int32_t> widened;
  std::vector<uint8_t*> planes;
  int32_t frameSize = 0;
  int64_t samplesSent = 0;
};

} // namespace qmx2plugins::ffmpeg

#include "qmx2/mediainfo/loader/ffmpeg/CLoader.h"

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "qmx2/mediainfo/loader/ffmpeg/CodecMaps.h"
#include "qmx2/mediainfo/model/CAudioStream.h"
#include "qmx2/mediainfo/model/CMediaFile.h"
#include "qmx2/mediainfo/model/CVideoStream.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/sync/IMutex.h"

namespace qmx2::mediainfo::loader::ffmpeg {

using veko::P;

namespace {

constexpr int IoBufferBytes = 0x3000;

// The probe's stream and the first failure inside a callback: FFmpeg is C
// code, so no exception may cross it.
struct IoState {
  veko::ISeekableInStream* stream = nullptr;
  bool failed = false;
};

int readPacket(void* opaque, uint8_t* buffer, int size) {
  auto* state = static_cast<IoState*>(opaque);
  try {
    int32_t n = state->stream->read(buffer, size);
    // FFmpeg wants the end said as AVERROR_EOF, not as 0 bytes.
    return n > 0 ? n : AVERROR_EOF;
  } catch (...) {
    state->failed = true;
    return AVERROR(EIO);
  }
}

int64_t seekStream(void* opaque, int64_t offset, int whence) {
  auto* state = static_cast<IoState*>(opaque);
  try {
    if (whence & AVSEEK_SIZE) return state->stream->getSize();
    // libavformat always passes absolute positions here.
    state->stream->seek(offset);
    return state->stream->getPosition();
  } catch (...) {
    state->failed = true;
    return AVERROR(EIO);
  }
}

veko::IMutex& ffmpegLock() {
  static P<veko::IMutex> lock = veko::createMutex();
  return *lock;
}

// Owns what one probe allocates from FFmpeg.
class Probe {
public:
  ~Probe() {
    if (opened) avformat_close_input(&format);
    else if (format) avformat_free_context(format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  bool open(veko::ISeekableInStream& stream) {
    state.stream = &stream;
    format = avformat_alloc_context();
    if (!format) return false;
    auto* buffer = static_cast<unsigned char*>(av_mallocz(IoBufferBytes));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, IoBufferBytes, 0, &state, readPacket, nullptr, seekStream);
    if (!io) {
      av_free(buffer);
      return false;
    }
    io->seekable = AVIO_SEEKABLE_NORMAL;
    format->pb = io;
    // CUSTOM_IO: the context is ours to free, not avformat_close_input's.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) != 0) {
      format = nullptr;  // freed by avformat_open_input on failure
      return false;
    }
    opened = true;
    return !state.failed;
  }

  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  IoState state;
  bool opened = false;
};

double streamSeconds(const AVStream* stream) {
  if (stream->duration == AV_NOPTS_VALUE) return 0.0;
  return static_cast<double>(av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000000})) / 1000000.0;
}

} // namespace

P<IMediaFile> CLoader::load(veko::IURI& uri) {
  veko::CMutexLock guard(&ffmpegLock());
  P<CMediaFile> file = CMediaFile::create();
  P<veko::ISeekableInStream> stream = veko::getStreamManager()->createSeekableInStream(uri, 1);
  Probe probe;
  if (!probe.open(*stream)) return nullptr;
  AVFormatContext* format = probe.format;
  file->setFormat(0);
  if (avformat_find_stream_info(format, nullptr) < 0 || probe.state.failed) return nullptr;
  // Read after the stream information: many demuxers (WAV among them) only
  // know the container's duration once it has been estimated there.
  if (format->duration != AV_NOPTS_VALUE) file->setDuration(static_cast<double>(format->duration) / 1000000.0);

  P<veko::IArray> video = veko::CArray::create(10);
  P<veko::IArray> audio = veko::CArray::create(10);
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* s = format->streams[i];
    const AVCodecParameters* codec = s->codecpar;
    int32_t index = static_cast<int32_t>(i);
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
      P<CAudioStream> a = CAudioStream::create(index);
      a->setDuration(streamSeconds(s));
      a->setCodec(codecFromCodecId(codec->codec_id));
      a->setSampleRate(codec->sample_rate);
      a->setChannelCount(codec->ch_layout.nb_channels);
      a->setBytesPerSample(bytesPerSampleFromSampleFormat(codec->format));
      audio->add(a.get());
    } else if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
      P<CVideoStream> v = CVideoStream::create(index);
      v->setDuration(streamSeconds(s));
      v->setWidth(codec->width);
      v->setHeight(codec->height);
      // The whole display ratio in the numerator, as the MediaInfo back end
      // stores it: the denominator is read as 1.0.
      v->setAspectNum(displayAspect(codec->width, codec->height, codec->sample_aspect_ratio.num,
                                    codec->sample_aspect_ratio.den));
      v->setAspectDen(1.0);
      v->setCodec(codecFromCodecId(codec->codec_id));
      video->add(v.get());
    }
  }
  // Nothing to play in it: noise FFmpeg took for a container, or a file cut
  // inside its header.
  if (video->getCount() == 0 && audio->getCount() == 0) return nullptr;
  file->setVideoStreams(video);
  file->setAudioStreams(audio);
  return file;
}

} // namespace qmx2::mediainfo::loader::ffmpeg

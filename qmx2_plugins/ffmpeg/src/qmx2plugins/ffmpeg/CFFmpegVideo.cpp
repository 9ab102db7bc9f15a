/*
 * Demuxes, decodes and converts video with one frame of lookahead. fillPending feeds packets to
 * the decoder until a decoded frame waits in `frame`; the peek, end-of-stream and picture calls
 * all go through it, so asking for the time or the end uses nothing up. getNextPicture turns the
 * waiting frame into a picture and frees the slot. seek empties the slot and leaves a target, and
 * the next fillPending decodes forward to it. What open learns about size, rate, aspect and
 * duration outlives close.
 */
#include "qmx2plugins/ffmpeg/CFFmpegVideo.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "qmx2/common/CQMXError.h"
#include "qmx2/picture/CNV12Picture.h"
#include "qmx2/picture/CQMXPictureBase.h"
#include "qmx2/picture/CRGBPicture.h"
#include "qmx2/picture/CYUY2Picture.h"
#include "qmx2/picture/CYV12Picture.h"
#include "qmx2plugins/common/PluginText.h"
#include "qmx2plugins/ffmpeg/FFmpegFailures.h"
#include "veko/memory/IMemoryBlock.h"

namespace qmx2plugins::ffmpeg {

using namespace qmx2::common;

namespace {

// Larger pictures are refused before anything is allocated for them.
constexpr int MaxSide = 16384;

// Must agree with planesOf: pictureOfPending writes pixels of this format through the plane
// pointers and strides computed there.
AVPixelFormat avFormatOf(int32_t kind) {
  switch (kind) {
  case PictureRGB: return AV_PIX_FMT_BGRA;
  case PictureYUY2: return AV_PIX_FMT_YUYV422;
  case PictureNV12: return AV_PIX_FMT_NV12;
  default: return AV_PIX_FMT_YUV420P;
  }
}

// YUVJ420P shares its kind with YUV420P but is not the format avFormatOf returns, so such frames
// pass through the scaler instead of being copied row by row.
int32_t kindOf(int pixelFormat) {
  switch (pixelFormat) {
  case AV_PIX_FMT_YUV420P:
  case AV_PIX_FMT_YUVJ420P: return PictureYV12;
  case AV_PIX_FMT_NV12: return PictureNV12;
  case AV_PIX_FMT_YUYV422: return PictureYUY2;
  default: break;
  }
  // Paletted formats count as RGB because their palette entries are RGB colours. A format without
  // a descriptor, or grey, ends up as YV12.
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixelFormat));
  if (d && (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))) return PictureRGB;
  return PictureYV12;
}

// Where each plane of the kind lies in its block, in libav*'s plane order.
void planesOf(int32_t kind, uint8_t* block, int32_t w, int32_t h, uint8_t* planes[4], int strides[4]) {
  const int64_t luma = int64_t{w} * h;
  for (int i = 0; i < 4; ++i) {
    planes[i] = nullptr;
    strides[i] = 0;
  }
  planes[0] = block;
  switch (kind) {
  case PictureRGB: strides[0] = w * 4; break;
  case PictureYUY2: strides[0] = w * 2; break;
  case PictureNV12:
    strides[0] = w;
    planes[1] = block + luma;
    strides[1] = w;
    break;
  default:
    // YV12 holds V before U; libav*'s 4:2:0 has U as plane 1.
    strides[0] = w;
    // For 640x480 the luma takes 307200 bytes, so V starts at 307200 and U at 384000, each with a
    // stride of 320. The quarter is exact only because outputFor has made both sides even.
    planes[1] = block + luma + luma / 4;
    planes[2] = block + luma;
    strides[1] = strides[2] = w / 2;
  }
}

} // namespace

CFFmpegVideo::CFFmpegVideo(veko::IMemoryManager* mm, veko::IURI* u)
    : memoryManager(mm ? veko::P<veko::IMemoryManager>(mm) : veko::createMemoryManager()), uri(u) {}

CFFmpegVideo::~CFFmpegVideo() { close(); }

// Also cleans up after an open that stopped halfway: the libav free calls accept null and reset
// their pointers, while the scaler has to be reset by hand. The format context goes before the
// input, since it reads through the input's AVIOContext.
void CFFmpegVideo::close() {
  sws_freeContext(scaler);
  scaler = nullptr;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  input.close();
  streamIndex = -1;
  pending = false;
}

bool CFFmpegVideo::open() {
  if (format) return true;
  try {
    AVDictionary* options = nullptr;
    // Some formats, such as playlists, name further inputs; this lets libavformat open them
    // through the file protocol only.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = input.open(*uri, &format, &options);
    // Entries that the call did not consume stay in the dictionary, so it is freed before the
    // result is checked.
    av_dict_free(&options);
    if (rc < 0) fail(fileErrorText("cannot open", uri.get()) + lit(" - ") + avErrorText(rc));
    rc = avformat_find_stream_info(format, nullptr);
    if (rc < 0) fail(fileErrorText("cannot read", uri.get()) + lit(" - ") + avErrorText(rc));
    for (unsigned i = 0; i < format->nb_streams && streamIndex < 0; ++i) {
      AVStream* s = format->streams[i];
      // A cover picture is no video stream.
      if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
        streamIndex = static_cast<int>(i);
    }
    if (streamIndex < 0) {
      close();
      return false;
    }
    // Packets of the other streams are dropped inside the demuxer, so av_read_frame need not hand
    // them all out.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      format->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    AVStream* stream = format->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) fail(fileErrorText("no video decoder", uri.get()));
    decoder = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!decoder || !frame || !packet) fail(lit("out of memory"));
    rc = avcodec_parameters_to_context(decoder, stream->codecpar);
    if (rc >= 0) rc = avcodec_open2(decoder, codec, nullptr);
    if (rc < 0) fail(fileErrorText("cannot decode video", uri.get()) + lit(" - ") + avErrorText(rc));
    // The container's duration is in microseconds (2500000 gives 2.5 s), the stream's in its own
    // time base. If neither is known, the field keeps its value.
    if (format->duration > 0) {
      duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    } else if (stream->duration > 0) {
      duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    AVRational rate = av_guess_frame_rate(format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) {
      rateNum = rate.num;
      rateDen = rate.den;
    }
    // close leaves these as they were. After a run to the end, a reopened object would otherwise
    // report the end before decoding anything.
    inputDone = decoderDone = false;
    seekTarget = -1.0;
    lastTime = -1.0;
    if (!fillPending()) fail(fileErrorText("no decodable video", uri.get()));
    // Taken from the decoded frame, which stays pending as the first picture.
    codedWidth = frame->width;
    codedHeight = frame->height;
    codedFormat = frame->format;
    AVRational aspect = av_guess_sample_aspect_ratio(format, stream, frame);
    if (aspect.num > 0 && aspect.den > 0) {
      av_reduce(&aspect.num, &aspect.den, aspect.num, aspect.den, 1 << 30);
      aspectNum = aspect.num;
      aspectDen = aspect.den;
    }
    return true;
  } catch (...) {
    close();
    throw;
  }
}

// A rate of 30000/1001 gives about 0.0334 s. An unknown rate gives 0, which makes fillPending
// compare start times alone after a seek.
double CFFmpegVideo::getFrameDuration() const {
  return rateNum > 0 ? static_cast<double>(rateDen) / rateNum : 0.0;
}

void CFFmpegVideo::setMaxSize(int32_t width, int32_t height) {
  maxWidth = width;
  maxHeight = height;
}

// The smaller of the two ratios keeps both sides within the limit. With 1920x1080 and a limit of
// 500x500 the scale is 0.2604, giving 500x281, and YV12 then cuts that to 500x280. The limit
// counts only when both of its sides are positive.
void CFFmpegVideo::outputFor(int width, int height, int pixelFormat, int32_t& kind, int32_t& w, int32_t& h) const {
  kind = kindOf(pixelFormat);
  w = width;
  h = height;
  if (maxWidth > 0 && maxHeight > 0 && (w > maxWidth || h > maxHeight)) {
    double scale = std::min(static_cast<double>(maxWidth) / w, static_cast<double>(maxHeight) / h);
    w = std::max(1, static_cast<int32_t>(std::lround(w * scale)));
    h = std::max(1, static_cast<int32_t>(std::lround(h * scale)));
  }
  // A side of 1 becomes 0 here, which pictureOfPending refuses.
  if (kind != PictureRGB) w &= ~1;
  if (kind == PictureYV12 || kind == PictureNV12) h &= ~1;
}

// Computed from the first frame's size and the current limit, so it follows setMaxSize; a stream
// that changes size midway yields pictures that differ from it. It is 0 until an open has
// succeeded.
int32_t CFFmpegVideo::getWidth() {
  if (codedWidth <= 0) return 0;
  int32_t kind, w, h;
  outputFor(codedWidth, codedHeight, codedFormat, kind, w, h);
  return w;
}

int32_t CFFmpegVideo::getHeight() {
  if (codedHeight <= 0) return 0;
  int32_t kind, w, h;
  outputFor(codedWidth, codedHeight, codedFormat, kind, w, h);
  return h;
}

double CFFmpegVideo::timeOf(const AVFrame* f) const {
  AVStream* stream = format->streams[streamIndex];
  int64_t pts = f->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) return lastTime < 0 ? 0.0 : lastTime + getFrameDuration();
  // Times count from the stream's start: with a time base of 1/90000 and a start of 126000, a
  // timestamp of 351000 is 2.5 s. seek adds the same start back.
  int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  return static_cast<double>(pts - start) * av_q2d(stream->time_base);
}

bool CFFmpegVideo::fillPending() {
  if (pending) return true;
  if (!format || decoderDone) return false;
  int withoutFrame = 0;
  while (true) {
    // Frames are taken out before more input goes in, as one packet may yield several. A packet is
    // sent only after EAGAIN, when the decoder is ready for it.
    int rc = avcodec_receive_frame(decoder, frame);
    if (rc == 0) {
      withoutFrame = 0;
      double time = timeOf(frame);
      lastTime = time;
      if (seekTarget >= 0) {
        // The picture shown at the target is the last one starting at or before it.
        double d = getFrameDuration();
        // With 0.04 s frames and a target of 1.0, the frame at 0.96 ends at the target and is
        // dropped, and the one at 1.0 is kept. The 1e-6 absorbs rounding. A target past the last
        // frame drops everything up to the end.
        bool before = d > 0 ? time + d <= seekTarget + 1e-6 : time < seekTarget - 1e-6;
        if (before) {
          av_frame_unref(frame);
          continue;
        }
        seekTarget = -1.0;
      }
      pending = true;
      return true;
    }
    if (rc == AVERROR_EOF) {
      decoderDone = true;
      return false;
    }
    if (rc != AVERROR(EAGAIN)) fail(fileErrorText("video decoding failed", uri.get()) + lit(" - ") + avErrorText(rc));
    // A decoder that still asks for input after the drain began will get none, so this counts as
    // the end; otherwise the loop would go on reading.
    if (inputDone) {
      decoderDone = true;
      return false;
    }
    // Counts reads since the last decoded frame, including packets of other streams. Frames
    // skipped on the way to a seek target reset it too.
    if (++withoutFrame > MaxPacketsWithoutFrame) fail(fileErrorText("no decodable video", uri.get()));
    rc = av_read_frame(format, packet);
    // A read error ends the input just as the real end does. The null packet starts the drain,
    // which brings out frames the decoder still holds back for reordering.
    if (rc < 0) {
      inputDone = true;
      avcodec_send_packet(decoder, nullptr);
      continue;
    }
    if (packet->stream_index == streamIndex) {
      // A damaged packet is dropped; the decoder goes on with the next.
      (void)avcodec_send_packet(decoder, packet);
    }
    av_packet_unref(packet);
  }
}

double CFFmpegVideo::peekNextTimestamp() {
  if (!fillPending()) return -1.0;
  return timeOf(frame);
}

bool CFFmpegVideo::isEOF() { return !fillPending(); }

veko::P<IQMXPicture> CFFmpegVideo::getNextPicture() {
  if (!fillPending()) return nullptr;
  veko::P<IQMXPicture> picture = pictureOfPending();
  // The picture has its own copy of the pixels, so the decoder can have its buffers back.
  av_frame_unref(frame);
  pending = false;
  return picture;
}

veko::P<IQMXPicture> CFFmpegVideo::pictureOfPending() {
  // Checked for each picture, not just in open, because the size can change within a stream.
  if (frame->width <= 0 || frame->height <= 0 || frame->width > MaxSide || frame->height > MaxSide)
    fail(fileErrorText("video picture size not supported", uri.get()));
  int32_t kind, w, h;
  outputFor(frame->width, frame->height, frame->format, kind, w, h);
  if (w <= 0 || h <= 0) fail(fileErrorText("video picture too small", uri.get()));
  int64_t bytes = CQMXPictureBase::requiredBytes(kind, w, h);
  if (bytes <= 0) fail(fileErrorText("video picture size not supported", uri.get()));
  // The cast holds thanks to MaxSide: 16384 x 16384 x 4 bytes is 1073741824, which fits in
  // int32_t.
  veko::P<veko::IMemoryBlock> block = memoryManager->getBlock(static_cast<int32_t>(bytes));
  block->setSize(static_cast<int32_t>(bytes));
  uint8_t* planes[4];
  int strides[4];
  planesOf(kind, block->getData(), w, h, planes, strides);
  AVPixelFormat target = avFormatOf(kind);
  // For the 4:2:0 kinds an odd side that was merely cut is no scaling: 641x481 to 640x480 is still
  // copied. A YUYV frame of odd width does go through the scaler.
  bool scaled = (kind == PictureRGB || kind == PictureYUY2) ? (w != frame->width || h != frame->height)
                                                            : (w != (frame->width & ~1) || h != (frame->height & ~1));
  if (frame->format == target && !scaled) {
    // The same layout: only the rows are copied (an odd last row or column stays behind).
    av_image_copy(planes, strides, const_cast<const uint8_t**>(frame->data), frame->linesize, target, w, h);
  } else {
    // Returns the same context while sizes and formats stay the same; otherwise it frees the old
    // one, so the result must replace the member.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                                  target, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) fail(fileErrorText("video pixel format not supported", uri.get()));
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
  }
  double time = timeOf(frame);
  switch (kind) {
  case PictureRGB: return veko::makeP<CRGBPicture>(memoryManager.get(), time, block.get(), w, h, false);
  case PictureYUY2: return veko::makeP<CYUY2Picture>(memoryManager.get(), time, block.get(), w, h, false);
  case PictureNV12: return veko::makeP<CNV12Picture>(memoryManager.get(), time, block.get(), w, h, false);
  default: return veko::makeP<CYV12Picture>(memoryManager.get(), time, block.get(), w, h, false);
  }
}

void CFFmpegVideo::seek(double time) {
  if (!format) return;
  // Written as a negation so that NaN becomes 0 as well as negative times.
  if (!(time > 0)) time = 0;
  AVStream* stream = format->streams[streamIndex];
  int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  int64_t ts = av_rescale_q(static_cast<int64_t>(std::llround(time * 1000000.0)), AVRational{1, 1000000},
                            stream->time_base) +
               start;
  // With ts as the upper bound too, the demuxer lands at or before the target, usually on a key
  // frame, and fillPending decodes on from there.
  int rc = avformat_seek_file(format, streamIndex, INT64_MIN, ts, ts, 0);
  if (rc < 0) rc = av_seek_frame(format, streamIndex, ts, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) fail(fileErrorText("cannot seek video", uri.get()) + lit(" - ") + avErrorText(rc));
  // Discards frames from the old position and ends a drain; after the end of the stream the
  // decoder would otherwise accept no packets.
  avcodec_flush_buffers(decoder);
  av_frame_unref(frame);
  pending = false;
  inputDone = decoderDone = false;
  lastTime = -1.0;
  seekTarget = time;
}

} // namespace qmx2plugins::ffmpeg

/*
 * Writes small test videos whose every byte can be recomputed, so a decoded picture can be checked
 * without a stored reference. writeVideo opens the encoders, writes the header, then feeds each
 * picture followed by the audio that belongs to it, and finally flushes the encoders before the
 * trailer. fillFrame takes its content from patternByte or flatLevel, which tests call again for
 * the expected values. Failed steps end only the function they occur in, as GoogleTest's ASSERT
 * macros do.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "support/PluginsTestSupport.h"

namespace qmx2plugins::test {

// A small video made through libavcodec: frame n is either a pattern that
// differs in every byte and every frame (for lossless kinds) or a flat
// grey of level 20 + 6n (for lossy ones), with a stereo 16-bit sine beside
// it when asked for.
struct SVideoSpec {
  // The short name of a libavformat muxer, such as "matroska" or "nut", which need not match the
  // file's extension.
  const char* container;
  AVCodecID codec;
  AVPixelFormat pixelFormat;
  int width;
  int height;
  int frames;
  int fps = 25;
  // The largest distance between key frames; a seek test sets it to know how far decoding must run
  // on.
  int gop = 12;
  bool flat = false;
  bool withAudio = false;
};

// Here x counts bytes, not pixels, and the sum wraps at 256: frame 9, plane 0, x 63, y 47 gives 45
// + 189 + 329 = 563, stored as 51.
inline uint8_t patternByte(int frame, int plane, int x, int y) {
  return static_cast<uint8_t>(frame * 5 + plane * 11 + x * 3 + y * 7);
}

// Fits a byte up to frame 39 (254), so a flat clip must not be longer than 40 frames.
inline int flatLevel(int frame) { return 20 + 6 * frame; }

// Bytes per row and rows of each plane of a frame of this format.
inline int planeRows(const AVPixFmtDescriptor* d, int plane, int height) {
  // Chroma rows round up, so an odd last row keeps its colour: 17 rows with a shift of 1 give 9.
  return (plane == 1 || plane == 2) ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
}

inline void fillFrame(AVFrame* f, const SVideoSpec& spec, int n) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(spec.pixelFormat);
  int rowBytes[4] = {0, 0, 0, 0};
  // These are the bytes that carry pixels, for example 33, 17 and 17 for a YUV420P frame 33 wide.
  // The frame's own linesize may be larger through padding and serves only to step between rows.
  av_image_fill_linesizes(rowBytes, spec.pixelFormat, spec.width);
  for (int p = 0; p < 4 && f->data[p]; ++p) {
    for (int y = 0; y < planeRows(d, p, spec.height); ++y) {
      uint8_t* row = f->data[p] + static_cast<ptrdiff_t>(y) * f->linesize[p];
      for (int x = 0; x < rowBytes[p]; ++x) {
        // In the flat case 128 in the chroma planes means no colour, which leaves a pure grey.
        row[x] = spec.flat ? static_cast<uint8_t>(p == 0 ? flatLevel(n) : 128) : patternByte(n, p, x, y);
      }
    }
  }
}

// The caller allocates and frees the context; the stream is set by openEncoder and belongs to the
// format context.
struct SEncoder {
  AVCodecContext* context = nullptr;
  AVStream* stream = nullptr;
};

// Sends one frame and writes every packet that is ready; a null frame tells the encoder to hand
// out what it still holds, after which it takes no more.
inline void drain(AVFormatContext* out, SEncoder& e, AVFrame* frame, AVPacket* packet) {
  ASSERT_GE(avcodec_send_frame(e.context, frame), 0);
  while (avcodec_receive_packet(e.context, packet) == 0) {
    // The muxer may have changed the stream's time base: with milliseconds, picture 3 at 1/25
    // becomes 120.
    av_packet_rescale_ts(packet, e.context->time_base, e.stream->time_base);
    packet->stream_index = e.stream->index;
    ASSERT_GE(av_interleaved_write_frame(out, packet), 0);
  }
}

inline void openEncoder(AVFormatContext* out, SEncoder& e, const AVCodec* codec) {
  // Must be set before the encoder opens, because it decides whether codec headers go into the
  // extradata or into the packets.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ASSERT_GE(avcodec_open2(e.context, codec, nullptr), 0);
  e.stream = avformat_new_stream(out, nullptr);
  ASSERT_TRUE(e.stream);
  // Copied only after opening, when the encoder has filled in its extradata.
  ASSERT_GE(avcodec_parameters_from_context(e.stream->codecpar, e.context), 0);
  e.stream->time_base = e.context->time_base;
}

inline void writeVideo(const std::string& path, const SVideoSpec& spec) {
  AVFormatContext* out = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, spec.container, path.c_str()), 0);
  SEncoder video;
  const AVCodec* videoCodec = avcodec_find_encoder(spec.codec);
  ASSERT_TRUE(videoCodec);
  video.context = avcodec_alloc_context3(videoCodec);
  video.context->width = spec.width;
  video.context->height = spec.height;
  video.context->pix_fmt = spec.pixelFormat;
  video.context->time_base = AVRational{1, spec.fps};
  video.context->framerate = AVRational{spec.fps, 1};
  video.context->gop_size = spec.gop;
  // Without B-frames, pictures are stored in the order they are shown.
  video.context->max_b_frames = 0;
  video.context->bit_rate = 400000;
  openEncoder(out, video, videoCodec);
  SEncoder audio;
  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  if (spec.withAudio) {
    audio.context = avcodec_alloc_context3(audioCodec);
    audio.context->sample_fmt = AV_SAMPLE_FMT_S16;
    audio.context->sample_rate = 44100;
    av_channel_layout_default(&audio.context->ch_layout, 2);
    audio.context->time_base = AVRational{1, 44100};
    openEncoder(out, audio, audioCodec);
  }
  ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(out, nullptr), 0);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  int64_t audioFrames = static_cast<int64_t>(spec.frames) * 44100 / spec.fps;
  int64_t audioDone = 0;
  for (int n = 0; n < spec.frames; ++n) {
    // av_frame_unref resets these fields each round, and the same frame also carries audio in
    // between, so they are set anew.
    frame->format = spec.pixelFormat;
    frame->width = spec.width;
    frame->height = spec.height;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    fillFrame(frame, spec, n);
    frame->pts = n;
    drain(out, video, frame, packet);
    av_frame_unref(frame);
    // The audio up to the end of this picture.
    int64_t until = static_cast<int64_t>(n + 1) * 44100 / spec.fps;
    // At 25 fps a picture lasts 1764 samples, written as blocks of 1024 and 740. Computing the end
    // from n keeps rounding errors from adding up.
    while (spec.withAudio && audioDone < until) {
      int count = static_cast<int>(std::min<int64_t>(1024, until - audioDone));
      frame->format = AV_SAMPLE_FMT_S16;
      frame->sample_rate = 44100;
      frame->nb_samples = count;
      av_channel_layout_default(&frame->ch_layout, 2);
      ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
      // Starting at audioDone joins the blocks into one unbroken sine.
      Bytes pcm = sinePcm(count, 44100, 2, 2, audioDone);
      std::copy(pcm.begin(), pcm.end(), frame->data[0]);
      frame->pts = audioDone;
      drain(out, audio, frame, packet);
      av_frame_unref(frame);
      audioDone += count;
    }
  }
  (void)audioFrames;
  // Both encoders are flushed before the trailer, since no packet may follow it.
  drain(out, video, nullptr, packet);
  if (spec.withAudio) drain(out, audio, nullptr, packet);
  ASSERT_GE(av_write_trailer(out), 0);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&video.context);
  // Still null when no audio was asked for, which avcodec_free_context accepts.
  avcodec_free_context(&audio.context);
  avio_closep(&out->pb);
  avformat_free_context(out);
}

} // namespace qmx2plugins::test

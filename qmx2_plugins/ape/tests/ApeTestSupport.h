/*
 * Supplies the ape tests with input and with a check of the output. makePcm builds a repeatable
 * signal, encodeApe runs it through the compressor into a file, and decodeWithFFmpeg turns that
 * file back into samples. Input and decoded output share one layout, interleaved with the low byte
 * first, so a test can compare the two byte vectors directly.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "apesdk/CApeCompress.h"
#include "apesdk/WaveFormat.h"
#include "qmx2plugins/ape/CApeIo.h"
#include "support/PluginsTestSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace qmx2::ape::test {

using Bytes = std::vector<uint8_t>;

// Test signals, as interleaved PCM of the given width (8-bit unsigned).
enum class Signal { Sine, Silence, Noise, Clicks, Music };

// Writes the low byte first: -2 in 16 bits becomes FE FF. Eight-bit samples are shifted by 128 to
// be unsigned, so silence is 128 and -127 becomes 1.
inline void putValue(uint8_t* p, int32_t v, int bytes) {
  if (bytes == 1) {
    p[0] = static_cast<uint8_t>(v + 128);
  } else {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
}

inline Bytes makePcm(Signal signal, int64_t frames, int32_t rate, int channels, int bytes, uint32_t seed = 1) {
  Bytes out(static_cast<size_t>(frames * channels * bytes));
  std::mt19937 random(seed);
  // The largest positive value of the width, 32767 for two bytes. Scaling by it maps -1.0 to
  // -32767, so no rounded sample can overflow.
  const double full = std::ldexp(1.0, 8 * bytes - 1) - 1;
  uint8_t* p = out.data();
  for (int64_t f = 0; f < frames; ++f) {
    double t = static_cast<double>(f) / rate;
    for (int c = 0; c < channels; ++c, p += bytes) {
      double v = 0;
      switch (signal) {
      case Signal::Sine:
        // The first channel gets 440 Hz and the second 880 Hz, so swapped channels would show.
        v = 0.6 * std::sin(2 * M_PI * 440.0 * (c + 1) * t);
        break;
      case Signal::Silence:
        break;
      case Signal::Noise:
        v = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
        break;
      case Signal::Clicks:
        // Two neighbouring frames jump from near the top to near the bottom of the range, once
        // every 4410 frames.
        v = (f % 4410 == 0) ? 0.99 : (f % 4410 == 1 ? -0.99 : 0.0);
        break;
      case Signal::Music:
        v = 0.3 * std::sin(2 * M_PI * 220.0 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 0.5 * t)) +
            0.2 * std::sin(2 * M_PI * 330.0 * (c + 1) * t + std::sin(2 * M_PI * 3 * t)) +
            0.1 * std::sin(2 * M_PI * 1250.0 * t) + 0.01 * std::uniform_real_distribution<double>(-1, 1)(random);
        break;
      }
      putValue(p, static_cast<int32_t>(std::lround(std::clamp(v, -1.0, 1.0) * full)), bytes);
    }
  }
  return out;
}

// Encodes pcm with our compressor into path; the SDK's result.
inline int encodeApe(const std::string& path, const Bytes& pcm, int32_t rate, int channels, int bytes,
                     int level = APE::CompressionLevelNormal, size_t piece = 12345) {
  CApeIo io(*qmx2plugins::test::uriOf(path));
  APE::WAVEFORMATEX wfe{};
  APE::FillWaveFormatEx(&wfe, rate, bytes * 8, channels);
  APE::CApeCompress compress;
  int rc = compress.StartEx(&io, &wfe, 0x32000000, level, nullptr, APE::CreateWavHeaderOnDecompression);
  if (rc) return rc;
  // The default piece does not end on a frame: 12345 bytes are 3086 frames of 16-bit stereo and
  // one byte, so the compressor has to carry partial frames from call to call.
  for (size_t at = 0; at < pcm.size(); at += piece) {
    rc = compress.AddData(pcm.data() + at, static_cast<int64_t>(std::min(piece, pcm.size() - at)));
    if (rc) return rc;
  }
  return compress.Finish(nullptr, 0, 0);
}

// FFmpeg alone: every sample of the file, interleaved in its own width.
inline Bytes decodeWithFFmpeg(const std::string& path, int* rateOut = nullptr, int* channelsOut = nullptr) {
  Bytes out;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(format, nullptr);
  AVCodecParameters* par = format->streams[0]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, par);
  // With these flags a bad checksum becomes a decoder error instead of wrong samples that pass
  // quietly.
  ctx->err_recognition = AV_EF_CRCCHECK | AV_EF_EXPLODE;
  avcodec_open2(ctx, codec, nullptr);
  if (rateOut) *rateOut = ctx->sample_rate;
  if (channelsOut) *channelsOut = ctx->ch_layout.nb_channels;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int bits = par->bits_per_coded_sample;
  int channels = ctx->ch_layout.nb_channels;
  bool flushed = false;
  for (;;) {
    // Takes out the ready frames before feeding more: EAGAIN asks for another packet, and
    // AVERROR_EOF says that the decoder is drained.
    int rc = avcodec_receive_frame(ctx, frame);
    if (rc == 0) {
      for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
          const uint8_t* plane = frame->extended_data[c];
          if (bits == 8) {
            out.push_back(plane[i]);
          } else if (bits == 16) {
            out.push_back(plane[2 * i]);
            out.push_back(plane[2 * i + 1]);
          } else {
            // 24-bit samples come in the upper three bytes of 32-bit ones, so the low byte at
            // offset 0 is skipped.
            out.push_back(plane[4 * i + 1]);
            out.push_back(plane[4 * i + 2]);
            out.push_back(plane[4 * i + 3]);
          }
        }
      }
      continue;
    }
    if (rc == AVERROR_EOF) break;
    if (rc != AVERROR(EAGAIN)) {
      ADD_FAILURE() << "decoder error " << rc;
      break;
    }
    if (flushed) break;
    if (av_read_frame(format, packet) < 0) {
      // A null packet starts draining, which brings out the frames the decoder still holds.
      avcodec_send_packet(ctx, nullptr);
      flushed = true;
      continue;
    }
    if (avcodec_send_packet(ctx, packet) < 0) ADD_FAILURE() << "packet refused";
    av_packet_unref(packet);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
  return out;
}

} // namespace qmx2::ape::test

// 10 minutes of a music-like stereo 44.1 kHz signal: our encoder at the
// normal level beside FLAC level 5 (libavcodec), and decoding through the
// source beside FFmpeg's decoder alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "apesdk/CApeCompress.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2plugins/ape/CApeIo.h"
#include "qmx2plugins/ape/CApeSource.h"
#include "veko/uri/IPathes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Synthesises one PCM signal, packs it into an APE file and a FLAC stream, then unpacks the APE
// file in two ways. signal() makes the samples once and both encoders read them. encodeApe()
// writes the file at apePath(), which the decode benchmarks read and create themselves if it is
// absent. Sizes are reported against the raw PCM of four bytes a frame, and speeds as seconds of
// audio per second of wall time.
constexpr int Rate = 44100;
constexpr int64_t Frames = int64_t{Rate} * 600;

// Built on the first call and kept, so a benchmark that calls it before its loop leaves the
// synthesis out of its timing. It holds 26,460,000 frames of two interleaved samples, 105,840,000
// bytes.
const std::vector<int16_t>& signal() {
  static const std::vector<int16_t> pcm = [] {
    std::vector<int16_t> out(static_cast<size_t>(Frames) * 2);
    // The fixed seed gives the same noise on each run of a build, so compression ratios can be
    // compared between runs.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-1, 1);
    for (int64_t f = 0; f < Frames; ++f) {
      double t = static_cast<double>(f) / Rate;
      // The pitch steps once a second through 220, 330, 440 and 550 Hz and then starts over: at t
      // = 6.5, fmod gives 2.5, floor gives 2, and the tone is 440 Hz.
      double melody = 0.3 * std::sin(2 * M_PI * (220.0 + 110.0 * std::floor(std::fmod(t, 4.0))) * t);
      for (int c = 0; c < 2; ++c) {
        // The channel number c shifts the phase of the slow swell and doubles the second tone for
        // the right channel, so the two channels are related but not equal.
        double v = melody * (0.6 + 0.4 * std::sin(2 * M_PI * 0.3 * t + c)) +
                   0.15 * std::sin(2 * M_PI * 330.0 * (c + 1) * t + std::sin(2 * M_PI * 3 * t)) +
                   0.05 * std::sin(2 * M_PI * 2500.0 * t) + 0.005 * noise(random);
        // The parts add up to at most 0.3 + 0.15 + 0.05 + 0.005 = 0.505, about 16,547 after
        // scaling, so the cast to 16 bits cannot overflow.
        out[static_cast<size_t>(2 * f + c)] = static_cast<int16_t>(std::lround(v * 32767));
      }
    }
    return out;
  }();
  return pcm;
}

// A fixed name in the temporary folder, so a file left by an earlier run is found again by the
// decode benchmarks.
std::string apePath() { return (std::filesystem::temp_directory_path() / "bench_ape_music.ape").string(); }

void encodeApe() {
  const std::vector<int16_t>& pcm = signal();
  qmx2::ape::CApeIo io(*veko::getPathes()->nativePathToURI(veko::String::fromUTF8(apePath())));
  APE::WAVEFORMATEX wfe{};
  APE::FillWaveFormatEx(&wfe, Rate, 16, 2);
  APE::CApeCompress compress;
  compress.StartEx(&io, &wfe, 0x32000000, APE::CompressionLevelNormal, nullptr, -1);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.data());
  // Sizes here are in bytes: a sample has two, and a piece is 2048 frames of four, 8192 bytes. The
  // signal takes 12,920 calls, the last with the remaining 7552 bytes.
  const size_t total = pcm.size() * 2, piece = 2048 * 4;
  for (size_t at = 0; at < total; at += piece) {
    compress.AddData(bytes + at, static_cast<int64_t>(std::min(piece, total - at)));
  }
  compress.Finish(nullptr, 0, 0);
}

void BM_ApeEncodeNormal(benchmark::State& state) {
  // Makes the samples before timing starts; the call inside encodeApe() then only fetches them.
  signal();
  for (auto _ : state) encodeApe();
  double bytes = static_cast<double>(std::filesystem::file_size(apePath()));
  state.counters["ratio"] = bytes / (static_cast<double>(Frames) * 4);
  // kIsRate divides by the elapsed time, here wall time through UseRealTime. Two passes in 4
  // seconds give 1200 / 4 = 300 times real time.
  state.counters["realtime_x"] =
      benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FlacEncodeLevel5(benchmark::State& state) {
  const std::vector<int16_t>& pcm = signal();
  int64_t outBytes = 0;
  for (auto _ : state) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = Rate;
    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&ctx->ch_layout, 2);
    // The level, like the sample format and layout, has to be set before avcodec_open2; frame_size
    // can be read only after it.
    ctx->compression_level = 5;
    avcodec_open2(ctx, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Restarts with each pass, so the ratio describes one encoding and not the sum of them.
    outBytes = 0;
    const int n = ctx->frame_size;
    for (int64_t f = 0; f <= Frames; f += n) {
      if (f < Frames) {
        // The block is cut to the frames that remain, which keeps the copy below from reading past
        // the end of the signal.
        frame->nb_samples = static_cast<int>(std::min<int64_t>(n, Frames - f));
        frame->format = ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        // Allocates from nb_samples, format and ch_layout, so those three must be filled in first.
        // They are set anew each time because av_frame_unref clears them.
        av_frame_get_buffer(frame, 0);
        std::memcpy(frame->data[0], pcm.data() + 2 * f, static_cast<size_t>(frame->nb_samples) * 4);
        avcodec_send_frame(ctx, frame);
        av_frame_unref(frame);
      } else {
        avcodec_send_frame(ctx, nullptr);
      }
      // One frame sent may yield no packet or several, so this reads until the encoder reports
      // that it has none ready.
      while (avcodec_receive_packet(ctx, packet) == 0) {
        outBytes += packet->size;
        av_packet_unref(packet);
      }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
  }
  state.counters["ratio"] = static_cast<double>(outBytes) / (static_cast<double>(Frames) * 4);
  state.counters["realtime_x"] =
      benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ApeDecodeThroughSource(benchmark::State& state) {
  // Needed when a filter leaves out the encode benchmark; it stays outside the timed loop.
  if (!std::filesystem::exists(apePath())) encodeApe();
  veko::P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  int64_t bytes = 0;
  for (auto _ : state) {
    // A new source for each pass, so opening the file is part of the measured time.
    veko::P<qmx2::ape::CApeSource> source = veko::makeP<qmx2::ape::CApeSource>(
        context.get(), veko::String::fromLatin1("qmx2_ape"),
        veko::getPathes()->nativePathToURI(veko::String::fromUTF8(apePath())).get(), Rate, 2, 2);
    source->open();
    bytes = 0;
    while (veko::P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk()) bytes += chunk->getSize();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_FFmpegDecodeAlone(benchmark::State& state) {
  if (!std::filesystem::exists(apePath())) encodeApe();
  int64_t bytes = 0;
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, apePath().c_str(), nullptr, nullptr);
    const AVCodec* codec = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[0]->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Lives outside the packet loop so that its storage is reused from frame to frame.
    std::vector<int16_t> interleaved;
    bytes = 0;
    while (av_read_frame(format, packet) >= 0) {
      avcodec_send_packet(ctx, packet);
      av_packet_unref(packet);
      while (avcodec_receive_frame(ctx, frame) == 0) {
        // The same interleaving the source does, so both deliver PCM.
        interleaved.resize(static_cast<size_t>(frame->nb_samples) * 2);
        // The frame is read as planar 16-bit audio, left in the first plane and right in the
        // second.
        const auto* l = reinterpret_cast<const int16_t*>(frame->data[0]);
        const auto* r = reinterpret_cast<const int16_t*>(frame->data[1]);
        for (int i = 0; i < frame->nb_samples; ++i) {
          interleaved[2 * static_cast<size_t>(i)] = l[i];
          interleaved[2 * static_cast<size_t>(i) + 1] = r[i];
        }
        bytes += frame->nb_samples * 4;
        benchmark::DoNotOptimize(interleaved.data());
      }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

} // namespace

// Iteration counts are fixed because one pass covers ten minutes of audio. The APE encoder is
// registered first, so in a full run its file is there for the decoders.
BENCHMARK(BM_ApeEncodeNormal)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_FlacEncodeLevel5)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ApeDecodeThroughSource)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FFmpegDecodeAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What a host feels around a boxed source: a waveform overview (100 values
// a second) of 10-minute WAV, FLAC and MP3 files through
// TRACKWRIGHT_AudioSource_FetchStreamSamples, every frame of a 10 s WAV
// through the same export, and the open of a boxed FLAC source to its first
// chunk; each beside libavformat + libavcodec doing the same work on the
// same file. The fixtures are written here: the WAVs by hand, FLAC and MP3
// by the library's own writer plug-ins.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchWav.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/encoding/CAudioEncoder.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "trackwright.h"
#include "trackwright/app/CApp.h"
#include "veko/uri/CURI.h"

namespace {

using veko::P;

constexpr int32_t Rate = 44100;
constexpr int32_t BlockFrames = 100;
constexpr float Scale = 0.000030517578125f;

void writeWav(const std::filesystem::path& file, double seconds) {
  const auto frames = static_cast<uint32_t>(seconds * Rate);
  std::ofstream out(file, std::ios::binary);
  bench::writeStereo16Header(out, Rate, frames);
  std::vector<char> block;
  for (uint32_t f = 0; f < frames;) {
    uint32_t n = std::min<uint32_t>(Rate, frames - f);
    block.assign(static_cast<size_t>(n) * 4, 0);
    for (uint32_t i = 0; i < n; ++i, ++f) {
      double t = static_cast<double>(f) / Rate;
      auto left = static_cast<int16_t>(7000.0 * std::sin(2.0 * M_PI * 440.0 * t) * (0.5 + 0.5 * std::sin(t)));
      auto right = static_cast<int16_t>(5000.0 * std::sin(2.0 * M_PI * (200.0 + 3.0 * t) * t));
      for (int c = 0; c < 2; ++c) {
        int16_t v = c == 0 ? left : right;
        block[static_cast<size_t>(i) * 4 + c * 2] = static_cast<char>(v & 0xff);
        block[static_cast<size_t>(i) * 4 + c * 2 + 1] = static_cast<char>((v >> 8) & 0xff);
      }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

std::string fileUri(const std::filesystem::path& file) { return "file://" + file.string(); }
P<veko::IURI> uri(const std::string& text) { return veko::CURI::create(veko::String::fromUTF8(text)); }
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct SFiles {
  std::filesystem::path folder;
  std::filesystem::path longWav, longFlac, longMp3, shortWav;
  SFiles() {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    folder = std::filesystem::temp_directory_path() / ("bench-fetch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    longWav = folder / "long.wav";
    longFlac = folder / "long.flac";
    longMp3 = folder / "long.mp3";
    shortWav = folder / "short.wav";
    writeWav(longWav, 600.0);
    writeWav(shortWav, 10.0);
    if (TRACKWRIGHT_InitStartup() != 0) std::abort();
    encode(longWav, longFlac);
    encode(longWav, longMp3);
  }
  ~SFiles() {
    TRACKWRIGHT_DeInitAll();
    std::filesystem::remove_all(folder);
  }
  // Through the library's writer plug-ins, as a host would make them.
  static void encode(const std::filesystem::path& from, const std::filesystem::path& to) {
    P<trackwright::CApp> app = trackwright::currentApp();
    P<veko::IURI> in = uri(fileUri(from)), out = uri(fileUri(to));
    P<qmx2::common::IAudioSource> source = app->getReadPluginHandler()->openAudioSourceDefault(in.get(), Rate, 2, 2, false);
    P<qmx2::common::IAudioFormat> format = app->getWritePluginHandler()->createAudioFormatDefault(out.get(), Rate, 2, 2, 0);
    if (!source || !format) std::abort();
    auto encoder = veko::makeP<qmx2::common::CAudioEncoder>(app->getWriteContext().get(), source.get(), format.get());
    encoder->encode();
  }
};

SFiles& files() {
  static SFiles made;
  return made;
}

const std::filesystem::path& pick(int64_t kind) {
  switch (kind) {
  case 0: return files().longWav;
  case 1: return files().longFlac;
  case 2: return files().longMp3;
  default: return files().shortWav;
  }
}

struct SPeaks {
  int64_t blocks = 0;
  float last = 0;
};
SPeaks peaks;

uint8_t takeBlock(TRACKWRIGHT_Handle*, double progress, const float* samples, int32_t count, int32_t) {
  peaks.last += samples[count - 1] + static_cast<float>(progress);
  ++peaks.blocks;
  return 1;
}

// Our side: one handle per pass, as a host makes one per file it draws.
void fetchThroughExports(benchmark::State& state, const std::filesystem::path& file, double step) {
  std::u16string text = wide(fileUri(file));
  peaks = {};
  for (auto _ : state) {
    TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(text.c_str(), Rate, 2, 2, 0);
    if (!source || !TRACKWRIGHT_AudioSource_FetchStreamSamples(source, takeBlock, step, 0)) {
      state.SkipWithError("fetch failed");
      break;
    }
    TRACKWRIGHT_Handle_Destroy(source);
  }
  benchmark::DoNotOptimize(peaks.last);
  state.counters["blocks"] = static_cast<double>(peaks.blocks) / static_cast<double>(state.iterations());
}

void check(int rc) {
  if (rc < 0) std::abort();
}

float sampleAt(const AVFrame* frame, int index, int channel, int channels) {
  switch (frame->format) {
  case AV_SAMPLE_FMT_S16:
    return reinterpret_cast<const int16_t*>(frame->data[0])[index * channels + channel] * Scale;
  case AV_SAMPLE_FMT_S16P:
    return reinterpret_cast<const int16_t*>(frame->extended_data[channel])[index] * Scale;
  case AV_SAMPLE_FMT_S32:
    return static_cast<float>(reinterpret_cast<const int32_t*>(frame->data[0])[index * channels + channel] >> 16) *
           Scale;
  case AV_SAMPLE_FMT_FLTP:
    return reinterpret_cast<const float*>(frame->extended_data[channel])[index];
  case AV_SAMPLE_FMT_FLT:
    return reinterpret_cast<const float*>(frame->data[0])[index * channels + channel];
  default:
    std::abort();
  }
}

// The peer's file opened as a host would open it: the container, its
// stream facts, the audio stream's decoder.
struct SDecoder {
  AVFormatContext* input = nullptr;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int stream = -1;
  explicit SDecoder(const std::string& path) {
    check(avformat_open_input(&input, path.c_str(), nullptr, nullptr));
    check(avformat_find_stream_info(input, nullptr));
    stream = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    check(stream);
    const AVCodec* codec = avcodec_find_decoder(input->streams[stream]->codecpar->codec_id);
    decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar);
    check(avcodec_open2(decoder, codec, nullptr));
  }
  ~SDecoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
  }
  SDecoder(const SDecoder&) = delete;
  SDecoder& operator=(const SDecoder&) = delete;
  // The next packet of the stream to the decoder; false at the end.
  bool feed() {
    if (av_read_frame(input, packet) < 0) return false;
    if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    return true;
  }
};

// The peer: decode the file and keep one frame every step frames, handing
// them out 100 frames at a time with the position as a fraction.
void libavPeaks(const std::string& path, int64_t stepFrames) {
  SDecoder d(path);
  AVCodecContext* decoder = d.decoder;
  AVFrame* frame = d.frame;
  const int channels = decoder->ch_layout.nb_channels;
  const double duration = static_cast<double>(d.input->duration) / AV_TIME_BASE;
  std::vector<float> block(static_cast<size_t>(channels) * BlockFrames);
  size_t filled = 0;
  int64_t position = 0, next = 0;
  auto take = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      for (; next < position + frame->nb_samples; next += stepFrames) {
        const int index = static_cast<int>(next - position);
        for (int c = 0; c < channels; ++c) block[filled++] = sampleAt(frame, index, c, channels);
        if (filled == block.size()) {
          takeBlock(nullptr, static_cast<double>(next) / Rate / duration, block.data(), static_cast<int32_t>(filled), 0);
          filled = 0;
        }
      }
      position += frame->nb_samples;
      av_frame_unref(frame);
    }
  };
  while (d.feed()) take();
  avcodec_send_packet(decoder, nullptr);
  take();
}

void fetchThroughLibav(benchmark::State& state, const std::filesystem::path& file, int64_t stepFrames) {
  peaks = {};
  for (auto _ : state) libavPeaks(file.string(), stepFrames);
  benchmark::DoNotOptimize(peaks.last);
  state.counters["blocks"] = static_cast<double>(peaks.blocks) / static_cast<double>(state.iterations());
}

// Argument: 0 WAV, 1 FLAC, 2 MP3 (10 minutes each).
void BM_Waveform_Exports(benchmark::State& state) { fetchThroughExports(state, pick(state.range(0)), 0.01); }
void BM_Waveform_Libav(benchmark::State& state) { fetchThroughLibav(state, pick(state.range(0)), Rate / 100); }

void BM_EveryFrame_Exports(benchmark::State& state) { fetchThroughExports(state, pick(3), 1.0 / Rate); }
void BM_EveryFrame_Libav(benchmark::State& state) { fetchThroughLibav(state, pick(3), 1); }

// A boxed FLAC source made by the read plug-in handler as the exports make
// it, opened, its first chunk taken, closed and released.
void BM_OpenToFirstChunk_Boxed(benchmark::State& state) {
  // The fixtures first: making them starts the library.
  P<veko::IURI> flac = uri(fileUri(files().longFlac));
  P<trackwright::CApp> app = trackwright::currentApp();
  for (auto _ : state) {
    P<qmx2::common::IAudioSource> source =
        app->getReadPluginHandler()->openAudioSourceDefault(flac.get(), Rate, 2, 2, false);
    if (!source) {
      state.SkipWithError("no source");
      break;
    }
    if (!source->isOpened()) source->open();
    P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
    if (!chunk) {
      state.SkipWithError("no chunk");
      break;
    }
    benchmark::DoNotOptimize(chunk->getData());
    source->close();
  }
}

void BM_OpenToFirstChunk_Libav(benchmark::State& state) {
  const std::string path = files().longFlac.string();
  for (auto _ : state) {
    SDecoder d(path);
    bool got = false;
    while (!got && d.feed()) got = avcodec_receive_frame(d.decoder, d.frame) == 0;
    if (!got) state.SkipWithError("no frame");
    benchmark::DoNotOptimize(d.frame->data[0]);
  }
}

} // namespace

// Wall time: the boxed side's work runs in its slave.
BENCHMARK(BM_Waveform_Exports)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Waveform_Libav)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EveryFrame_Exports)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EveryFrame_Libav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenToFirstChunk_Boxed)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenToFirstChunk_Libav)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The sample-rate converter beside libswresample alone with the same
// settings, and the 6 -> 2 channel mix beside libswresample's rematrix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qmx2/convert/CChannelConverter.h"
#include "qmx2/convert/CSampleRateConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

using qmx2::samplerateconverter::CSampleRateConverter;

// Length of the test signal. It also enters the item counts, so the reported rate is source frames
// per second of run time.
constexpr int Seconds = 10;
// At 44100 Hz this is 100 ms. The ten-second signal has 441000 frames, which makes exactly 100
// chunks. The loops pass this fixed length for each chunk, so a new value must divide 441000 or
// the last chunk would run past the end of the input.
constexpr int ChunkFrames = 4410;

// Interleaved 16-bit sine. The channel number is added as a phase in radians, so the channels
// carry different samples, and the peak of 10000 stays well inside the 16-bit range.
std::vector<int16_t> signal(int rate, int channels) {
  std::vector<int16_t> s(static_cast<size_t>(rate) * Seconds * channels);
  for (size_t n = 0; n < s.size() / channels; ++n)
    for (int c = 0; c < channels; ++c)
      s[n * channels + c] = static_cast<int16_t>(10000 * std::sin(0.03 * n + c));
  return s;
}

// The converter is built inside the timed loop, so its setup is part of the result.
// SwrConvertStereo44To48 does the same with its context, and the two must stay alike in this to be
// comparable.
void ConverterStereo44To48(benchmark::State& state) {
  std::vector<int16_t> in = signal(44100, 2);
  for (auto _ : state) {
    CSampleRateConverter converter(44100, 2, 2, 48000, 2, 2, nullptr, false);
    int64_t frames = 0;
    // The index counts samples, not frames, so it steps by 8820. The length passed with it is in
    // bytes: 4410 frames of two 2-byte samples are 17640. Dividing the returned size by 4 turns
    // bytes back into frames.
    for (size_t at = 0; at < in.size(); at += ChunkFrames * 2)
      frames += converter.convertChunk(reinterpret_cast<const uint8_t*>(in.data() + at), ChunkFrames * 4, -1)->getSize() / 4;
    benchmark::DoNotOptimize(frames);
  }
  state.SetItemsProcessed(state.iterations() * 44100 * Seconds);
}

// Interleaved 16-bit samples on both sides. The caller owns the returned context and must release
// it with swr_free.
SwrContext* swrContext(int inChannels, int outChannels, int inRate, int outRate, bool resample) {
  AVChannelLayout in, out;
  av_channel_layout_default(&in, inChannels);
  av_channel_layout_default(&out, outChannels);
  SwrContext* s = nullptr;
  swr_alloc_set_opts2(&s, &out, AV_SAMPLE_FMT_S16, outRate, &in, AV_SAMPLE_FMT_S16, inRate, 0, nullptr);
  if (resample) {
    // These options have to be set between allocation and swr_init, because swr_init builds the
    // filter from them. A phase shift of 10 means 1024 filter phases. They are to match the
    // converter's own settings, so change both sides together.
    av_opt_set_int(s, "filter_size", 16, 0);
    av_opt_set_int(s, "phase_shift", 10, 0);
    av_opt_set_int(s, "linear_interp", 0, 0);
    av_opt_set_double(s, "cutoff", 1.0, 0);
  }
  swr_init(s);
  return s;
}

void SwrConvertStereo44To48(benchmark::State& state) {
  std::vector<int16_t> in = signal(44100, 2);
  // Room for 96000 stereo frames. One chunk of 4410 frames becomes about 4800 at 48 kHz, so the
  // buffer is ample, and each call overwrites the output of the one before.
  std::vector<int16_t> out(96000 * 2);
  for (auto _ : state) {
    SwrContext* s = swrContext(2, 2, 44100, 48000, true);
    int64_t frames = 0;
    for (size_t at = 0; at < in.size(); at += ChunkFrames * 2) {
      const uint8_t* src = reinterpret_cast<const uint8_t*>(in.data() + at);
      uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
      frames += swr_convert(s, &dst, 96000, &src, ChunkFrames);
    }
    benchmark::DoNotOptimize(frames);
    // Freed within the loop because each iteration makes a new context.
    swr_free(&s);
  }
  state.SetItemsProcessed(state.iterations() * 44100 * Seconds);
}

void ChannelConverterSixToTwo(benchmark::State& state) {
  std::vector<int16_t> in = signal(48000, 6);
  const int32_t frames = 48000 * Seconds;
  std::vector<int16_t> left(frames), right(frames);
  // The owner is built for six channels in and two out at an equal rate, and is used just to
  // obtain the channel converter. It stays in scope for the whole run, as the converter came from
  // it.
  CSampleRateConverter owner(48000, 6, 2, 48000, 2, 2, nullptr, false);
  CSampleRateConverter::CChannelConverter* converter = owner.findChannelConverter(6, 2, -1);
  const int16_t* sources[6];
  // Each source pointer starts at the first sample of its channel in the interleaved input. The
  // next sample of that channel is six 2-byte samples further on, which is the 12 passed to
  // convert. The targets are two separate arrays, while the libswresample peer writes interleaved
  // output.
  for (int c = 0; c < 6; ++c) sources[c] = in.data() + c;
  int16_t* targets[2] = {left.data(), right.data()};
  for (auto _ : state) {
    converter->convert(frames, sources, 12, targets);
    benchmark::DoNotOptimize(left.data());
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

void SwrRematrixSixToTwo(benchmark::State& state) {
  std::vector<int16_t> in = signal(48000, 6);
  const int32_t frames = 48000 * Seconds;
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  // Equal rates leave just the channel mix to do, so the filter options are not set. Here the
  // context is made once, before the timing, like the converter in ChannelConverterSixToTwo.
  SwrContext* s = swrContext(6, 2, 48000, 48000, false);
  for (auto _ : state) {
    const uint8_t* src = reinterpret_cast<const uint8_t*>(in.data());
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
    // With equal rates one input frame gives one output frame, so the output capacity can be the
    // input count, 480000.
    benchmark::DoNotOptimize(swr_convert(s, &dst, frames, &src, frames));
  }
  swr_free(&s);
  state.SetItemsProcessed(state.iterations() * frames);
}

BENCHMARK(ConverterStereo44To48)->Unit(benchmark::kMillisecond);
BENCHMARK(SwrConvertStereo44To48)->Unit(benchmark::kMillisecond);
BENCHMARK(ChannelConverterSixToTwo)->Unit(benchmark::kMillisecond);
BENCHMARK(SwrRematrixSixToTwo)->Unit(benchmark::kMillisecond);

} // namespace

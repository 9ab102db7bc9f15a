// The pitch effect on 60 s of 44.1 kHz audio: real time divided by the time
// it takes ("rtf"). Mono runs on the caller's thread alone (one core);
// stereo runs its second channel on the effect's pool.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "qmx2/effects/CPitchEffect.h"

namespace {

constexpr int32_t Rate = 44100;
constexpr int32_t Seconds = 60;
constexpr int32_t ChunkFrames = 1152;

void BM_PitchEffect60s(benchmark::State& state) {
  const auto channels = static_cast<int32_t>(state.range(0));
  std::vector<int16_t> original(static_cast<size_t>(Rate) * Seconds * channels);
  for (size_t i = 0; i < original.size(); ++i) {
    double t = double(i / channels) / Rate;
    original[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * (440.0 + 110.0 * (i % channels)) * t));
  }
  std::vector<int16_t> data;
  for (auto _ : state) {
    state.PauseTiming();
    data = original;
    state.ResumeTiming();
    aud_effects::CPitchEffect effect(4096, Rate, 2, channels, 1.5, 4);
    const size_t block = static_cast<size_t>(ChunkFrames) * channels;
    for (size_t at = 0; at < data.size(); at += block) {
      size_t n = std::min(block, data.size() - at);
      effect.process(reinterpret_cast<uint8_t*>(data.data() + at), static_cast<int32_t>(n * 2));
    }
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["rtf"] =
      benchmark::Counter(double(Seconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PitchEffect60s)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

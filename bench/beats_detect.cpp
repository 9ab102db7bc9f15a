// Beat detection on 10 minutes of clicks: our finder over a source and our
// detector fed directly, beside aubio's tempo object driven directly (and
// tempo plus onset objects, the earlier way of getting onsets).
#include <aubio/aubio.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audiotools/GeneratedSource.h"
#include "trackwright/beats/CAubioBeatDetector.h"
#include "trackwright/beats/CAubioBeatFinder.h"

namespace {

// Runs beat trackers over one generated click track with two clicks a second, 120 beats a minute.
// The track is made once and shared; each pass builds its tracker anew, so nothing learned in one
// pass helps the next. The direct variants mix to mono themselves and hand aubio hops of 512
// frames.
constexpr int32_t Rate = 44100;

const std::vector<int16_t>& clicks() {
  static const std::vector<int16_t> pcm = [] {
    std::vector<int16_t> out(static_cast<size_t>(600 * Rate) * 2, 0);
    // Clicks start at 0.25 s and end with the one at 599.75 s, 1200 in all. The limit leaves room
    // for the last click's 20 ms inside the buffer.
    for (double t = 0.25; t < 599.9; t += 0.5) {
      auto first = static_cast<size_t>(t * Rate);
      for (size_t i = 0; i < static_cast<size_t>(0.02 * Rate); ++i) {
        // A 2 kHz tone that fades by a factor of e every 4 ms, so it is down to under one percent
        // when the click is cut off.
        double v = 0.8 * std::exp(-static_cast<double>(i) / (0.004 * Rate)) * std::sin(2 * M_PI * 2000.0 * i / Rate);
        out[2 * (first + i)] = out[2 * (first + i) + 1] = static_cast<int16_t>(v * 32767);
      }
    }
    return out;
  }();
  return pcm;
}

void BM_BeatFinder(benchmark::State& state) {
  for (auto _ : state) {
    // The test source copies its 100 MB of samples: not part of the finder.
    state.PauseTiming();
    // On the first pass this also builds the click track, which the pause keeps out of the timing.
    auto source = veko::makeP<twtest::GeneratedSource>(clicks(), Rate, 2);
    state.ResumeTiming();
    aubio::analysis::CAubioBeatFinder finder(source.get());
    finder.findBeats(0.0, 0.0, nullptr);
    benchmark::DoNotOptimize(finder.getBeatsPerMinute());
  }
}

// The detector alone, fed the interleaved samples in blocks of 1024 frames.
void BM_BeatDetector(benchmark::State& state) {
  const std::vector<int16_t>& pcm = clicks();
  for (auto _ : state) {
    auto detector = veko::makeP<aubiolib::CAubioBeatDetector>(2, Rate, 2, 9, 1024, 512);
    detector->setThreshold(0.3);
    const size_t frames = pcm.size() / 2;
    for (size_t at = 0; at < frames; at += 1024) {
      // Counts frames, not bytes or samples. The last block has 864 frames; the others have 1024.
      auto count = static_cast<int32_t>(std::min<size_t>(1024, frames - at));
      detector->process(reinterpret_cast<const uint8_t*>(pcm.data() + 2 * at), count);
    }
    benchmark::DoNotOptimize(detector->getMedianBpm());
  }
}

// Shared body of the two aubio benchmarks. With withOnset, an onset object analyses the same hops
// a second time, which is the cost the pair makes visible.
void direct(benchmark::State& state, bool withOnset) {
  const std::vector<int16_t>& pcm = clicks();
  for (auto _ : state) {
    aubio_tempo_t* tempo = new_aubio_tempo("specflux", 1024, 512, Rate);
    aubio_onset_t* onset = withOnset ? new_aubio_onset("specflux", 1024, 512, Rate) : nullptr;
    aubio_tempo_set_threshold(tempo, 0.3f);
    fvec_t* in = new_fvec(512);
    fvec_t* out = new_fvec(2);
    fvec_t* onsetOut = new_fvec(1);
    size_t frames = pcm.size() / 2;
    uint_t fill = 0;
    for (size_t f = 0; f < frames; ++f) {
      // Each sample is scaled to the range from -1 to 1 before the two are averaged, so the mix
      // cannot exceed full scale.
      in->data[fill++] = (pcm[2 * f] / 32768.0f + pcm[2 * f + 1] / 32768.0f) / 2.0f;
      // aubio takes exactly one hop of 512 per call. The track gives 51,679 hops, and the 352
      // frames left over are not analysed.
      if (fill == 512) {
        fill = 0;
        aubio_tempo_do(tempo, in, out);
        if (onset) aubio_onset_do(onset, in, onsetOut);
      }
    }
    benchmark::DoNotOptimize(aubio_tempo_get_bpm(tempo));
    del_fvec(in);
    del_fvec(out);
    del_fvec(onsetOut);
    if (onset) del_aubio_onset(onset);
    del_aubio_tempo(tempo);
  }
}

void BM_AubioTempoDirect(benchmark::State& state) { direct(state, false); }
void BM_AubioTempoAndOnsetDirect(benchmark::State& state) { direct(state, true); }

} // namespace

BENCHMARK(BM_BeatFinder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BeatDetector)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AubioTempoDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AubioTempoAndOnsetDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

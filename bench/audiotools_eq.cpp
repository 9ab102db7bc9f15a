// The equaliser's ten bands on a second of stereo 16-bit audio, beside the same
// cascade written inline over float samples.
#include "aud/audiotools.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// Times a ten-band equaliser loaded from a shared library, then a cascade of ten peaking filters
// computed in place. Both start from the same repeatable noise, whose samples lie between 0 and
// 16383, and use gains of -3 and +3 dB on alternate bands. Throughput is counted in bytes of PCM.
std::vector<int16_t> noise() {
    std::vector<int16_t> pcm(44100 * 2);
    uint32_t s = 12345;
    for (auto& v : pcm) {
        s = s * 1664525u + 1013904223u;
        v = int16_t((s >> 16) / 4);
    }
    return pcm;
}

void BM_Equalizer(benchmark::State& state) {
    void* lib = dlopen(AUDIOTOOLS_PATH, RTLD_NOW);
    auto create = reinterpret_cast<CreateEqualizerFn>(dlsym(lib, "createEqualizer"));
    aud::IEqualize* eq = create();
    eq->init(2, 2, 44100);
    eq->setFilter(0);
    for (int b = 0; b < 10; ++b)
        eq->setBandValue(b, b % 2 ? 3.0 : -3.0);
    auto pcm = noise();
    for (auto _ : state) {
        // The length is in bytes: 88,200 samples make 176,400.
        eq->process(pcm.data(), int32_t(pcm.size() * 2));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(pcm.size() * 2));
    // Must come before dlclose, which may unmap the code that destroy() runs.
    eq->destroy();
    dlclose(lib);
}
BENCHMARK(BM_Equalizer);

void BM_InlineCascade(benchmark::State& state) {
    struct Biquad { double b0, b1, b2, a1, a2; } c[10];
    for (int b = 0; b < 10; ++b) {
        const double gain = b % 2 ? 3.0 : -3.0, a = std::pow(10.0, gain / 40.0);
        // Centres double from 31.25 Hz to 16,000 Hz at band 9, below half the sample rate.
        const double w0 = 2 * std::numbers::pi * (31.25 * (1 << b)) / 44100, alpha = std::sin(w0) / (2 * 1.41421356);
        const double a0 = 1 + alpha / a;
        c[b] = {(1 + alpha * a) / a0, -2 * std::cos(w0) / a0, (1 - alpha * a) / a0, -2 * std::cos(w0) / a0, (1 - alpha / a) / a0};
    }
    // Two delay values per band and channel, kept across passes so the filters run on without a
    // reset.
    double z[2][10][2] = {};
    auto pcm = noise();
    for (auto _ : state) {
        for (size_t i = 0; i < pcm.size(); ++i) {
            const int ch = int(i & 1);
            double x = pcm[i] / 32768.0;
            for (int b = 0; b < 10; ++b) {
                const double y = c[b].b0 * x + z[ch][b][0];
                // Reads the old second delay value, so it must run before the next line replaces
                // it.
                z[ch][b][0] = c[b].b1 * x - c[b].a1 * y + z[ch][b][1];
                z[ch][b][1] = c[b].b2 * x - c[b].a2 * y;
                x = y;
            }
            // Full scale gives 32768, one more than 16 bits hold, hence the clamp to 32767.
            const long v = std::lrint(x * 32768.0);
            pcm[i] = int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(pcm.size() * 2));
}
BENCHMARK(BM_InlineCascade);

} // namespace

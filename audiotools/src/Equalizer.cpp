// Ten peaking biquads on the ISO octave bands (31.25 Hz to 16 kHz), the
// filter shape of the well-known audio-EQ cookbook: exactly the band's gain at
// its centre, unity far from it.
#include "Equalizer.h"

#include "Pcm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aud {
namespace {

constexpr double kCentres[Equalizer::kBands] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
// One octave wide: Q = sqrt(2).
constexpr double kQ = 1.4142135623730951;
constexpr double kMaxGainDB = 24.0;

// Filter 0 is flat (the user's own bands); the others are presets, in dB.
constexpr double kPresets[][Equalizer::kBands] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // flat
    {5, 4, 3, 1, -1, -1, 1, 3, 4, 5},       // rock
    {-1, 1, 3, 4, 3, 1, -1, -1, -1, -1},    // pop
    {3, 2, 1, 2, -1, -1, 0, 1, 2, 3},       // jazz
    {4, 3, 2, 0, 0, 0, -1, -1, -2, -3},     // classical
    {6, 5, 2, 0, 0, -2, -2, -2, 0, 0},      // dance
    {7, 6, 5, 3, 1, 0, 0, 0, 0, 0},         // bass boost
    {0, 0, 0, 0, 0, 1, 3, 5, 6, 7},         // treble boost
    {-2, -3, -3, 1, 4, 4, 3, 1, 0, -2},     // vocal
    {6, 4, 0, 0, -2, 0, -1, -3, 4, 2},      // loudness
};
constexpr int kPresetCount = int(sizeof(kPresets) / sizeof(kPresets[0]));

} // namespace

void Equalizer::init(int32_t channels, int32_t bytesPerSample, int32_t sampleRate) {
    // A format we cannot filter leaves the object a pass-through.
    if (channels < 1 || channels > kMaxChannels || bytesPerSample < 1 || bytesPerSample > 4 || sampleRate < 1000)
        return;
    m_channels = channels;
    m_bytesPerSample = bytesPerSample;
    m_sampleRate = sampleRate;
    m_state.assign(size_t(channels) * kBands, State{});
    for (int b = 0; b < kBands; ++b)
        updateBand(b);
}

void Equalizer::destroy() { delete this; }

void Equalizer::updateBand(int band) {
    Coefficients& c = m_coeffs[band];
    const double gain = m_gains[band];
    // Bands at or above Nyquist, and flat bands, pass through untouched.
    c.active = m_sampleRate > 0 && gain != 0.0 && kCentres[band] < 0.45 * m_sampleRate;
    if (!c.active)
        return;
    const double a = std::pow(10.0, gain / 40.0);
    const double w0 = 2.0 * std::numbers::pi * kCentres[band] / m_sampleRate;
    const double alpha = std::sin(w0) / (2.0 * kQ);
    const double cosw = std::cos(w0);
    const double a0 = 1.0 + alpha / a;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = -2.0 * cosw / a0;
    c.b2 = (1.0 - alpha * a) / a0;
    c.a1 = -2.0 * cosw / a0;
    c.a2 = (1.0 - alpha / a) / a0;
}

void Equalizer::process(void* data, int32_t sizeInBytes) {
    if (m_channels == 0 || data == nullptr || sizeInBytes <= 0)
        return;
    int active[kBands];
    int activeCount = 0;
    for (int b = 0; b < kBands; ++b)
        if (m_coeffs[b].active)
            active[activeCount++] = b;
    if (activeCount == 0)
        return;
    const int frames = sizeInBytes / (m_channels * m_bytesPerSample);
    auto* p = static_cast<uint8_t*>(data);
    switch (m_bytesPerSample) {
    case 1: run<1>(p, frames, active, activeCount); break;
    case 2: run<2>(p, frames, active, activeCount); break;
    case 3: run<3>(p, frames, active, activeCount); break;
    default: run<4>(p, frames, active, activeCount); break;
    }
}

// One loop per depth and channel over local copies of the coefficients and
// state, so the conversion inlines and nothing is reloaded per sample.
template <int Bytes> void Equalizer::run(uint8_t* data, int frames, const int* active, int activeCount) {
    Coefficients c[kBands];
    for (int i = 0; i < activeCount; ++i)
        c[i] = m_coeffs[active[i]];
    const size_t stride = size_t(m_channels) * Bytes;
    for (int ch = 0; ch < m_channels; ++ch) {
        State z[kBands];
        State* st = &m_state[size_t(ch) * kBands];
        for (int i = 0; i < activeCount; ++i)
            z[i] = st[active[i]];
        uint8_t* p = data + size_t(ch) * Bytes;
        for (int f = 0; f < frames; ++f, p += stride) {
            double x = pcm::read(p, Bytes);
            for (int i = 0; i < activeCount; ++i) {
                // Transposed direct form II.
                const double y = c[i].b0 * x + z[i].z1;
                z[i].z1 = c[i].b1 * x - c[i].a1 * y + z[i].z2;
                z[i].z2 = c[i].b2 * x - c[i].a2 * y;
                x = y;
            }
            pcm::write(p, Bytes, x);
        }
        for (int i = 0; i < activeCount; ++i)
            st[active[i]] = z[i];
    }
}

int32_t Equalizer::setFilter(int32_t filter) {
    if (filter < 0 || filter >= kPresetCount)
        return -1;
    m_filter = filter;
    for (int b = 0; b < kBands; ++b) {
        m_gains[b] = kPresets[filter][b];
        updateBand(b);
    }
    return 0;
}

int32_t Equalizer::getFilterCount() { return kPresetCount; }

void Equalizer::setBandValue(int32_t band, double value) {
    if (band < 0 || band >= kBands || !std::isfinite(value))
        return;
    m_gains[band] = std::clamp(value, -kMaxGainDB, kMaxGainDB);
    updateBand(band);
}

double Equalizer::getDB(int32_t band) {
    if (band < 0 || band >= kBands)
        return 0.0;
    return m_gains[band];
}

int32_t Equalizer::fitInPresetsFilter(double b0, double b1, double b2, double b3, double b4, double b5,
                                      double b6, double b7, double b8, double b9) {
    const double wanted[kBands] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9};
    int best = 0;
    double bestDistance = INFINITY;
    for (int p = 0; p < kPresetCount; ++p) {
        double d = 0;
        for (int b = 0; b < kBands; ++b) {
            const double diff = (std::isfinite(wanted[b]) ? wanted[b] : 0.0) - kPresets[p][b];
            d += diff * diff;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

} // namespace aud

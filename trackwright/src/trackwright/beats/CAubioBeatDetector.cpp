#include "trackwright/beats/CAubioBeatDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "trackwright/beats/AubioLibrary.h"

namespace aubiolib {

namespace {

// aubio's onset object defaults: an onset is placed 4.3 hops before the hop
// that picked it, and onsets closer than 50 ms are one onset.
constexpr double OnsetDelayHops = 4.3;
constexpr double MinimumOnsetIntervalS = 0.05;
constexpr float NoSilenceGate = -90.0f;
// Input hops kept for the onsets' silence check: the 4.3 hops of delay plus
// the peak's place within the picker's window.
constexpr uint_t HistoryHops = 8;

// aubio's ROUND on its single-precision samples.
float aubioRound(float x) { return std::floor(static_cast<float>(static_cast<double>(x) + 0.5)); }

} // namespace

// The tempo object's pipeline built from aubio's own parts, so that one phase
// vocoder, descriptor and peak picker serve both the beat tracker and the
// onsets: aubio's tempo object keeps its peak-picked onsets to itself, and a
// second onset object would analyse every hop again.
struct CAubioBeatDetector::Aubio {
  // Kept while aubio's objects live; loaded on first use.
  veko::P<CAubioLibrary> library = getAubioLibrary();
  const AubioFunctions& f = library->get();
  aubio_pvoc_t* pv = nullptr;
  aubio_specdesc_t* od = nullptr;
  aubio_peakpicker_t* pp = nullptr;
  aubio_beattracking_t* bt = nullptr;
  cvec_t* grain = nullptr;
  // The latest hops of input, the current one at slot; aubio's vectors over them.
  std::vector<smpl_t> history;
  fvec_t hops[HistoryHops] = {};
  uint_t slot = 0;
  // Per slot: -1 not measured yet, else 1 silent, 0 not.
  int8_t silentState[HistoryHops] = {};
  fvec_t* descriptor = nullptr;
  fvec_t* picked = nullptr;
  // Thresholded descriptor over the beat tracker's window, and its beats.
  fvec_t* dfframe = nullptr;
  fvec_t* predicted = nullptr;
  fvec_t* thresholded = nullptr;
  uint_t hop = 0;
  uint_t winlen = 0;
  uint_t step = 0;
  sint_t blockpos = 0;
  uint_t totalFrames = 0;
  uint_t lastBeat = 0;
  float threshold = 0.3f;
  uint_t lastOnset = 0;
  uint_t onsetDelay = 0;
  uint_t minimumInterval = 0;

  fvec_t* input() { return &hops[slot]; }

  // Whether the hop `back` hops before the current one is silent; hops
  // before the start are.
  bool silentAt(uint_t back, float db) {
    if (back * hop > totalFrames) return true;
    const uint_t at = (slot + HistoryHops - back) % HistoryHops;
    if (silentState[at] < 0) silentState[at] = f.aubio_silence_detection(&hops[at], db) == 1 ? 1 : 0;
    return silentState[at] == 1;
  }

  void nextSlot() {
    slot = (slot + 1) % HistoryHops;
    silentState[slot] = -1;
  }

  bool ready() const {
    return pv && od && pp && bt && grain && !history.empty() && descriptor && picked && dfframe && predicted;
  }

  ~Aubio() {
    if (pv) f.del_aubio_pvoc(pv);
    if (od) f.del_aubio_specdesc(od);
    if (pp) f.del_aubio_peakpicker(pp);
    if (bt) f.del_aubio_beattracking(bt);
    if (grain) f.del_cvec(grain);
    if (descriptor) f.del_fvec(descriptor);
    if (picked) f.del_fvec(picked);
    if (dfframe) f.del_fvec(dfframe);
    if (predicted) f.del_fvec(predicted);
  }
};

namespace {

const char* const MethodNames[] = {"energy",   "hfc",      "complex",  "phase", "wphase",  "specdiff",
                                   "kl",       "mkl",      "specflux", "centroid", "spread", "skewness",
                                   "kurtosis", "slope",    "decrease", "rolloff"};

// One sample as a float in -1..1 for its size.
template <int Bytes>
float sampleAsFloat(const uint8_t* p) {
  if constexpr (Bytes == 1) {
    return static_cast<float>(static_cast<int8_t>(p[0])) / 128.0f;
  } else if constexpr (Bytes == 2) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return static_cast<float>(v) / 32768.0f;
  } else if constexpr (Bytes == 3) {
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                     static_cast<uint32_t>(p[2]) << 24) >> 8;
    return static_cast<float>(v) / 8388608.0f;
  } else {
    int32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<float>(static_cast<double>(v) / 2147483648.0);
  }
}

// Mono mix of count interleaved frames into out.
template <int Bytes>
void mixFrames(const uint8_t* data, int32_t channels, float* out, int32_t count) {
  if (channels == 1) {
    for (int32_t f = 0; f < count; ++f) out[f] = sampleAsFloat<Bytes>(data + f * Bytes);
    return;
  }
  if (channels == 2) {
    for (int32_t f = 0; f < count; ++f) {
      const uint8_t* frame = data + f * 2 * Bytes;
      out[f] = (sampleAsFloat<Bytes>(frame) + sampleAsFloat<Bytes>(frame + Bytes)) / 2.0f;
    }
    return;
  }
  const auto divisor = static_cast<float>(channels);
  for (int32_t f = 0; f < count; ++f) {
    const uint8_t* frame = data + static_cast<size_t>(f) * static_cast<size_t>(channels) * Bytes;
    float sum = 0.0f;
    for (int32_t c = 0; c < channels; ++c) sum += sampleAsFloat<Bytes>(frame + c * Bytes);
    out[f] = sum / divisor;
  }
}

void mixFrames(const uint8_t* data, int32_t channels, int32_t bytes, float* out, int32_t count) {
  switch (bytes) {
    case 1: mixFrames<1>(data, channels, out, count); break;
    case 2: mixFrames<2>(data, channels, out, count); break;
    case 3: mixFrames<3>(data, channels, out, count); break;
    default: mixFrames<4>(data, channels, out, count); break;
  }
}

} // namespace

veko::String onsetMethodName(int32_t method) {
  if (method >= 1 && method <= 16) return veko::String::fromLatin1(MethodNames[method - 1]);
  return veko::String::fromLatin1("default");
}

double medianOf(std::vector<float> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  if (n % 2 == 1) return values[n / 2];
  return (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2.0;
}

CAubioBeatDetector::CAubioBeatDetector(int32_t channels, int32_t sampleRate, int32_t bytesPerSample, int32_t method,
                                       int32_t window, int32_t hop)
    : channelCount(channels), bytesPerSample(bytesPerSample), sampleRate(sampleRate), hopSize(hop),
      aubio(std::make_unique<Aubio>()) {
  if (channels < 1 || sampleRate < 1 || window < 1 || hop < 1 || bytesPerSample < 1 || bytesPerSample > 4) return;
  // aubio's tempo object takes "default" as its specflux.
  std::string name = method >= 1 && method <= 16 ? onsetMethodName(method).toStdString() : "specflux";
  auto w = static_cast<uint_t>(window), h = static_cast<uint_t>(hop), r = static_cast<uint_t>(sampleRate);
  Aubio& a = *aubio;
  a.hop = h;
  // As aubio's tempo object: about 6 s of descriptor, tracked every quarter.
  const double hops = std::min(5.8 * sampleRate / hop, 65536.0);
  a.winlen = std::max<uint_t>(a.f.aubio_next_power_of_two(static_cast<uint_t>(hops)), 4);
  a.step = a.winlen / 4;
  a.pv = a.f.new_aubio_pvoc(w, h);
  a.od = a.f.new_aubio_specdesc(name.c_str(), w);
  a.pp = a.f.new_aubio_peakpicker();
  a.bt = a.f.new_aubio_beattracking(a.winlen, h, r);
  a.grain = a.f.new_cvec(w);
  a.history.assign(static_cast<size_t>(h) * HistoryHops, 0.0f);
  for (uint_t i = 0; i < HistoryHops; ++i) a.hops[i] = fvec_t{h, a.history.data() + static_cast<size_t>(i) * h};
  a.silentState[0] = -1;
  a.descriptor = a.f.new_fvec(1);
  a.picked = a.f.new_fvec(1);
  a.dfframe = a.f.new_fvec(a.winlen);
  a.predicted = a.f.new_fvec(a.step);
  if (!a.ready()) return;
  a.thresholded = a.f.aubio_peakpicker_get_thresholded_input(a.pp);
  a.f.aubio_peakpicker_set_threshold(a.pp, a.threshold);
  a.onsetDelay = static_cast<uint_t>(OnsetDelayHops * hop);
  a.minimumInterval = static_cast<uint_t>(aubioRound(static_cast<float>(MinimumOnsetIntervalS * sampleRate)));
}

CAubioBeatDetector::~CAubioBeatDetector() = default;

void CAubioBeatDetector::setSilence(double db) { silence = static_cast<float>(db); }

void CAubioBeatDetector::setThreshold(double threshold) {
  if (!aubio->ready()) return;
  aubio->threshold = static_cast<float>(threshold);
  aubio->f.aubio_peakpicker_set_threshold(aubio->pp, aubio->threshold);
}

double CAubioBeatDetector::getThreshold() { return aubio->ready() ? aubio->threshold : 0.3; }

double CAubioBeatDetector::getOnset(int32_t index) {
  if (index < 0 || index >= getOnsetCount()) return -1.0;
  return onsets[static_cast<size_t>(index)];
}

double CAubioBeatDetector::getBeat(int32_t index) {
  if (index < 0 || index >= getBeatCount()) return -1.0;
  return beats[static_cast<size_t>(index)];
}

double CAubioBeatDetector::getBpm() { return aubio->ready() ? aubio->f.aubio_beattracking_get_bpm(aubio->bt) : 0.0; }

double CAubioBeatDetector::getConfidence() {
  return aubio->ready() ? aubio->f.aubio_beattracking_get_confidence(aubio->bt) : 0.0;
}

bool CAubioBeatDetector::process(const uint8_t* data, int32_t frames) {
  if (!aubio->ready() || !data || frames <= 0) return false;
  newOnsets = 0;
  newBeats = 0;
  bool ran = false;
  const size_t frameBytes = static_cast<size_t>(channelCount) * static_cast<size_t>(bytesPerSample);
  int32_t done = 0;
  while (done < frames) {
    int32_t count = std::min(frames - done, hopSize - fill);
    mixFrames(data + static_cast<size_t>(done) * frameBytes, channelCount, bytesPerSample, aubio->input()->data + fill,
              count);
    fill += count;
    done += count;
    if (fill == hopSize) {
      fill = 0;
      runHop();
      ran = true;
    }
  }
  return ran;
}

void CAubioBeatDetector::runHop() {
  Aubio& a = *aubio;
  fvec_t* input = a.input();
  // Silence is measured only where a result depends on it.
  auto silent = [&](uint_t back = 0) { return a.silentAt(back, silence); };

  // The tempo object's hop: the beat tracker runs on the last window of
  // thresholded descriptor values every step hops.
  a.f.aubio_pvoc_do(a.pv, input, a.grain);
  a.f.aubio_specdesc_do(a.od, a.grain, a.descriptor);
  if (a.blockpos == static_cast<sint_t>(a.step) - 1) {
    a.f.aubio_beattracking_do(a.bt, a.dfframe, a.predicted);
    std::memmove(a.dfframe->data, a.dfframe->data + a.step, (a.winlen - a.step) * sizeof(smpl_t));
    std::fill(a.dfframe->data + (a.winlen - a.step), a.dfframe->data + a.winlen, 0.0f);
    a.blockpos = -1;
  }
  ++a.blockpos;
  a.f.aubio_peakpicker_do(a.pp, a.descriptor, a.picked);
  a.dfframe->data[a.winlen - a.step + static_cast<uint_t>(a.blockpos)] = a.thresholded->data[0];
  float tactus = 0.0f;
  const auto position = static_cast<float>(a.blockpos);
  for (uint_t i = 1; static_cast<float>(i) < a.predicted->data[0]; ++i) {
    const float beat = a.predicted->data[i];
    if (position != std::floor(beat)) continue;
    tactus = silent() ? 0.0f : beat - std::floor(beat);
    a.lastBeat = a.totalFrames + static_cast<uint_t>(aubioRound(tactus * static_cast<float>(a.hop)));
  }

  // The onset object's rules on the same peak picking: one onset per minimum
  // interval, a non-silent start is an onset, none in silence. The peak is
  // picked hops after the attack, when a short sound may be over: silence
  // counts from the onset's own hop to this one.
  bool onset = false;
  const float picked = a.picked->data[0];
  if (picked > 0.0f) {
    const uint_t at = a.totalFrames + static_cast<uint_t>(aubioRound(picked * static_cast<float>(a.hop)));
    const uint_t from = std::max(at, a.onsetDelay) - a.onsetDelay;
    const uint_t back =
        from >= a.totalFrames ? 0 : std::min<uint_t>((a.totalFrames - from + a.hop - 1) / a.hop, HistoryHops - 1);
    bool heard = false;
    for (uint_t k = 0; k <= back && !heard; ++k) heard = !silent(k);
    if (heard && a.lastOnset + a.minimumInterval < at && !(a.lastOnset > 0 && a.onsetDelay > at)) {
      a.lastOnset = std::max(a.onsetDelay, at);
      onset = true;
    }
  } else if (a.totalFrames <= a.onsetDelay && !silent() &&
             (a.totalFrames == 0 || a.lastOnset + a.minimumInterval < a.totalFrames)) {
    a.lastOnset = a.totalFrames + a.onsetDelay;
    onset = true;
  }
  const bool gated = silence != NoSilenceGate && silent();
  a.totalFrames += a.hop;
  a.nextSlot();
  if (gated) return;
  if (onset) {
    onsets.push_back(static_cast<float>(a.lastOnset - a.onsetDelay) / static_cast<float>(sampleRate));
    ++newOnsets;
  }
  if (tactus != 0.0f) {
    beats.push_back(static_cast<float>(a.lastBeat) / static_cast<float>(sampleRate));
    tempos.push_back(a.f.aubio_beattracking_get_bpm(a.bt));
    confidence = a.f.aubio_beattracking_get_confidence(a.bt);
    ++newBeats;
  }
}

} // namespace aubiolib

#include "trackwright/beats/CAubioBeatDetector.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cstring>

#include "trackwright/beats/CAubioLog.h"

namespace aubiolib {

struct CAubioBeatDetector::Aubio {
  aubio_tempo_t* tempo = nullptr;
  aubio_onset_t* onset = nullptr;
  fvec_t* input = nullptr;
  fvec_t* tempoOut = nullptr;
  fvec_t* onsetOut = nullptr;
  ~Aubio() {
    if (tempo) del_aubio_tempo(tempo);
    if (onset) del_aubio_onset(onset);
    if (input) del_fvec(input);
    if (tempoOut) del_fvec(tempoOut);
    if (onsetOut) del_fvec(onsetOut);
  }
};

namespace {

const char* const MethodNames[] = {"energy",   "hfc",      "complex",  "phase", "wphase",  "specdiff",
                                   "kl",       "mkl",      "specflux", "centroid", "spread", "skewness",
                                   "kurtosis", "slope",    "decrease", "rolloff"};

// One sample as a float in -1..1 for its size.
float sampleAsFloat(const uint8_t* p, int32_t bytes) {
  switch (bytes) {
    case 1: return static_cast<float>(static_cast<int8_t>(p[0])) / 128.0f;
    case 2: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return static_cast<float>(v) / 32768.0f;
    }
    case 3: {
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    default: return 0.0f;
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
  getAubioLog();
  if (channels < 1 || sampleRate < 1 || window < 1 || hop < 1 || bytesPerSample < 1 || bytesPerSample > 4) return;
  std::string name = onsetMethodName(method).toStdString();
  auto w = static_cast<uint_t>(window), h = static_cast<uint_t>(hop), r = static_cast<uint_t>(sampleRate);
  aubio->tempo = new_aubio_tempo(name.c_str(), w, h, r);
  aubio->onset = new_aubio_onset(name.c_str(), w, h, r);
  aubio->input = new_fvec(h);
  aubio->tempoOut = new_fvec(2);
  aubio->onsetOut = new_fvec(1);
  if (aubio->tempo) {
    aubio_tempo_set_silence(aubio->tempo, -90.0f);
    aubio_tempo_set_threshold(aubio->tempo, 0.3f);
  }
  if (aubio->onset) {
    aubio_onset_set_silence(aubio->onset, -90.0f);
    aubio_onset_set_threshold(aubio->onset, 0.3f);
  }
}

CAubioBeatDetector::~CAubioBeatDetector() = default;

void CAubioBeatDetector::setSilence(double db) {
  silence = static_cast<float>(db);
  if (aubio->tempo) aubio_tempo_set_silence(aubio->tempo, silence);
  if (aubio->onset) aubio_onset_set_silence(aubio->onset, silence);
}

void CAubioBeatDetector::setThreshold(double threshold) {
  if (aubio->tempo) aubio_tempo_set_threshold(aubio->tempo, static_cast<float>(threshold));
  if (aubio->onset) aubio_onset_set_threshold(aubio->onset, static_cast<float>(threshold));
}

double CAubioBeatDetector::getThreshold() { return aubio->tempo ? aubio_tempo_get_threshold(aubio->tempo) : 0.3; }

double CAubioBeatDetector::getOnset(int32_t index) {
  if (index < 0 || index >= getOnsetCount()) return -1.0;
  return onsets[static_cast<size_t>(index)];
}

double CAubioBeatDetector::getBeat(int32_t index) {
  if (index < 0 || index >= getBeatCount()) return -1.0;
  return beats[static_cast<size_t>(index)];
}

double CAubioBeatDetector::getBpm() { return aubio->tempo ? aubio_tempo_get_bpm(aubio->tempo) : 0.0; }

double CAubioBeatDetector::getConfidence() { return aubio->tempo ? aubio_tempo_get_confidence(aubio->tempo) : 0.0; }

bool CAubioBeatDetector::process(const uint8_t* data, int32_t frames) {
  if (!aubio->tempo || !aubio->onset || !aubio->input || !data || frames <= 0) return false;
  newOnsets = 0;
  newBeats = 0;
  bool ran = false;
  const int32_t frameBytes = channelCount * bytesPerSample;
  for (int32_t f = 0; f < frames; ++f) {
    const uint8_t* frame = data + static_cast<size_t>(f) * static_cast<size_t>(frameBytes);
    float sum = 0.0f;
    for (int32_t c = 0; c < channelCount; ++c) sum += sampleAsFloat(frame + c * bytesPerSample, bytesPerSample);
    aubio->input->data[fill++] = sum / static_cast<float>(channelCount);
    if (fill == hopSize) {
      fill = 0;
      runHop();
      ran = true;
    }
  }
  return ran;
}

void CAubioBeatDetector::runHop() {
  aubio_tempo_do(aubio->tempo, aubio->input, aubio->tempoOut);
  aubio_onset_do(aubio->onset, aubio->input, aubio->onsetOut);
  bool silent = aubio_silence_detection(aubio->input, silence) == 1;
  if (silence != -90.0f && silent) return;
  if (!silent && aubio->onsetOut->data[0] > 0.0f) {
    onsets.push_back(aubio_onset_get_last_s(aubio->onset));
    ++newOnsets;
  }
  if (aubio->tempoOut->data[0] != 0.0f) {
    beats.push_back(aubio_tempo_get_last_s(aubio->tempo));
    tempos.push_back(aubio_tempo_get_bpm(aubio->tempo));
    confidence = aubio_tempo_get_confidence(aubio->tempo);
    ++newBeats;
  }
}

} // namespace aubiolib

/*
 * Feeds an audio source chunk by chunk to the aubio detector, then stores the median tempo and the
 * onset times for later queries. A findBeats call that has a source replaces the earlier results.
 * getDetectedBeatNear walks the stored onsets once and stops early, so it needs them in ascending
 * order.
 */
#include "trackwright/beats/CAubioBeatFinder.h"

#include <chrono>
#include <cmath>

#include "qmx2/chunks/IAudioChunk.h"
#include "trackwright/beats/CAubioBeatDetector.h"

namespace aubio::analysis {

namespace {

constexpr int32_t SpecfluxMethod = 9;
constexpr int32_t Window = 1024;
constexpr int32_t Hop = 512;
constexpr uint64_t ProgressIntervalMs = 200;
constexpr double NearWindow = 2.0;

uint64_t steadyTicks() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

} // namespace

CAubioBeatFinder::CAubioBeatFinder(qmx2::common::IAudioSource* source) : source(source), tickSource(&steadyTicks) {}

bool CAubioBeatFinder::findBeats(double start, double end, IAubioBeatFinderListener* listener) {
  if (!source) return false;
  if (start < 0.0) start = 0.0;
  onsets.clear();
  bpm = 0.0;
  if (!source->isOpened()) source->open();
  source->skipToTime(start);

  const int32_t channels = source->getChannelCount();
  const int32_t bytes = source->getBytesPerSample();
  auto detector = veko::makeP<aubiolib::CAubioBeatDetector>(channels, source->getSampleRate(), bytes, SpecfluxMethod,
                                                              Window, Hop);
  detector->setThreshold(0.3);

  const bool limited = end > 0.0;
  // With start 30 and end 90 the range is 60, so a chunk stamped 45 reports 15 / 60 = 0.25.
  const double range = limited ? end - start : source->getDuration() - start;
  bool cancelled = false;
  bool first = true;
  uint64_t lastReport = 0;
  while (!source->isEOF()) {
    veko::P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
    if (!chunk) break;
    double offset = chunk->getTimestamp() - start;
    // Only a chunk that starts past the end is dropped; one that straddles it is analysed whole.
    if (limited && offset > range) break;
    if (channels > 0 && bytes > 0) detector->process(chunk->getData(), chunk->getSize() / channels / bytes);
    if (listener) {
      uint64_t now = tickSource();
      if (first || now - lastReport >= ProgressIntervalMs) {
        first = false;
        lastReport = now;
        double progress = range > 0.0 ? offset / range : 0.0;
        if (progress < 0.0) progress = 0.0;
        if (!listener->onProgress(progress)) {
          // A cancel only stops the reading: what was found so far is still stored, and the result
          // is true.
          cancelled = true;
          break;
        }
      }
    }
  }
  bpm = detector->getMedianBpm();
  for (int32_t i = 0; i < detector->getOnsetCount(); ++i) onsets.push_back(detector->getOnset(i) + start);
  if (listener && !cancelled) listener->onProgress(1.0);
  return true;
}

double CAubioBeatFinder::getDetectedBeatNear(double t) const {
  if (t < 0.0 || onsets.empty()) return t;
  bool found = false;
  double candidate = 0.0;
  for (double onset : onsets) {
    // For t = 5 and onsets 1.0, 4.5, 5.2, 9.0: 1.0 is skipped, 4.5 is taken, 5.2 is nearer and
    // replaces it, and 9.0 ends the search.
    if (onset < t - NearWindow) continue;
    if (onset > t + NearWindow) {
      if (found) break;
      candidate = onset;
      found = true;
      continue;
    }
    // The strict comparison keeps the earlier of two equally near onsets.
    if (!found || std::fabs(t - onset) < std::fabs(t - candidate)) {
      candidate = onset;
      found = true;
    } else if (onset > t) {
      break;
    }
  }
  return found ? candidate : t;
}

} // namespace aubio::analysis

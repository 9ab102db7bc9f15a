#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "qmx2/sources/IAudioSource.h"
#include "trackwright/beats/IAubioBeatFinderListener.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace aubio::analysis {

// Reads an audio source through aubio's tempo tracking and keeps the tempo
// and the onset times for the queries.
class CAubioBeatFinder : public veko::CObject {
public:
  explicit CAubioBeatFinder(qmx2::common::IAudioSource* source);

  // end > 0: the end of the progress range and a limit on the reading;
  // else the whole rest of the source. False without a source.
  bool findBeats(double start, double end, IAubioBeatFinderListener* listener);
  double getBeatsPerMinute() const { return bpm; }
  // The nearest onset within 2 s (or the first after the window when none
  // is inside); t itself when there is none or t < 0.
  double getDetectedBeatNear(double t) const;

  const std::vector<double>& getOnsets() const { return onsets; }
  // For tests of the onset queries without aubio; the program's onsets come
  // from findBeats.
  void setOnsets(std::vector<double> values) { onsets = std::move(values); }
  qmx2::common::IAudioSource* getSource() const { return source.get(); }
  // For tests: the clock of the progress throttle, milliseconds; the program
  // keeps the steady clock.
  void setTickSource(std::function<uint64_t()> ticks) { tickSource = std::move(ticks); }

private:
  veko::P<qmx2::common::IAudioSource> source;
  std::vector<double> onsets;
  double bpm = 0.0;
  std::function<uint64_t()> tickSource;
};

} // namespace aubio::analysis

// Editor track lists: any bytes give tracks or a parse error; every track
// read has speed, tempo and pitch factors the stretcher and the speed
// converter take, and times within a week that end within it, so lengths
// and sizes stay bounded and every list plays to its end.
#include <algorithm>
#include <cmath>

#include "FuzzSupport.h"
#include "trackwright/editor/CTrack.h"
#include "trackwright/editor/EditorXml.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  P<IArray> tracks;
  try {
    tracks = trackwright::readEditorTracks(String::fromUTF8(fuzz::bytesOf(data, size)));
  } catch (const CParseError&) {
    return 0;
  }
  fuzz::require(tracks != nullptr, "a list that parses gives an array");
  for (int32_t i = 0; i < tracks->getCount(); ++i) {
    auto* track = castTo<trackwright::CTrack>(tracks->getAt(i));
    fuzz::require(track != nullptr, "every entry is a track");
    const double stretch = track->getStretchFactor();
    const double resample = track->getResampleFactor();
    const double speed = track->getSpeedFactor();
    fuzz::require(stretch >= 0.5 && stretch <= 2.0, "a track stretches time by 0.5 to 2");
    fuzz::require(resample >= 0.125 && resample <= 8.0, "a track resamples by 1/8 to 8");
    fuzz::require(std::isfinite(speed) && speed >= 1.0 / 16 && speed <= 16.0, "a track plays at 1/16 to 16 times");
    constexpr double Week = 604800.0;
    for (double time : {track->getTrackStart(), track->getSourceStartTime(), track->getSourceEndTime()})
      fuzz::require(time >= 0.0 && time <= Week, "a time lies within 0 to a week");
    fuzz::require(track->getTrackStart() + std::max(0.0, track->getSourceDuration()) / speed <= Week,
                  "a track ends within a week");
  }
  return 0;
}

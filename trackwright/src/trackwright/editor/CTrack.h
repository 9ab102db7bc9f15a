#pragma once

#include <cstdint>

#include "trackwright/editor/ITrackModifier.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/uri/IURI.h"

namespace trackwright {

// A factor this close to 1 counts as 1.
inline constexpr double NeutralFactorTolerance = 0.00001;
inline bool isNeutralFactor(double factor) {
  double distance = factor - 1.0;
  return distance <= NeutralFactorTolerance && distance >= -NeutralFactorTolerance;
}

// One track of the editor's arrangement: a stretch of a source file placed
// on the output time line, with its modifiers in document order.
class CTrack : public veko::CObject {
public:
  CTrack();

  veko::P<veko::IURI> getUri() const { return uri; }
  // Keeps a copy of its own.
  void setUri(const veko::IURI* value);
  double getTrackStart() const { return trackStart; }
  void setTrackStart(double value) { trackStart = value; }
  double getSourceStartTime() const { return sourceStartTime; }
  void setSourceStartTime(double value) { sourceStartTime = value; }
  double getSourceEndTime() const { return sourceEndTime; }
  void setSourceEndTime(double value) { sourceEndTime = value; }
  double getSourceDuration() const { return sourceEndTime - sourceStartTime; }

  void addModifier(ITrackModifier* modifier);
  int32_t getModifierCount() const;
  ITrackModifier* getModifier(int32_t index) const;

  // Product of every speed factor, tempo included: how much faster it plays.
  double getSpeedFactor() const;
  // Speed (not tempo) and pitch factors: the sample-rate change.
  double getResampleFactor() const;
  // Tempo factors and reciprocal pitch factors: the time stretch.
  double getStretchFactor() const;

private:
  veko::P<veko::IURI> uri;
  double trackStart = 0.0;
  double sourceStartTime = 0.0;
  double sourceEndTime = 0.0;
  veko::P<veko::IArray> modifiers;
};

} // namespace trackwright

#pragma once

#include <cstdint>
#include <vector>

#include "trackwright/editor/ITrackModifier.h"
#include "veko/base/CObject.h"

namespace trackwright {

// The span every modifier has.
class CTrackModifierSpan : public veko::CObject, public virtual ITrackModifier {
public:
  double getTimestamp() override { return timestamp; }
  double getDuration() override { return duration; }
  void setTimestamp(double value) { timestamp = value; }
  void setDuration(double value) { duration = value; }

private:
  double timestamp = 0.0;
  double duration = 0.0;
};

// A gain ramp from StartValue to EndValue over the span.
class CTrackModifierFade : public CTrackModifierSpan {
public:
  double getStartValue() const { return startValue; }
  double getEndValue() const { return endValue; }
  void setStartValue(double value) { startValue = value; }
  void setEndValue(double value) { endValue = value; }

private:
  double startValue = 1.0;
  double endValue = 1.0;
};

// Band gains of an equaliser over the span, indexed from band 0.
class CTrackModifierEqualizer : public CTrackModifierSpan {
public:
  // Grows the list (new bands 0) when the index lies past its end; a
  // negative index is ignored.
  void setValue(int32_t index, double value);
  // 0 past the end.
  double getValue(int32_t index) const;
  int32_t getValueCount() const { return static_cast<int32_t>(values.size()); }

private:
  std::vector<double> values;
};

// Faster playing: speed and pitch together.
class CTrackModifierSpeed : public CTrackModifierSpan {
public:
  double getSpeedFactor() const { return speedFactor; }
  void setSpeedFactor(double value) { speedFactor = value; }

private:
  double speedFactor = 1.0;
};

// Faster playing at the same pitch; a speed modifier wherever one is asked for.
class CTrackModifierTempo : public CTrackModifierSpeed {};

// A pitch change at the same length.
class CTrackModifierPitch : public CTrackModifierSpan {
public:
  double getPitchFactor() const { return pitchFactor; }
  void setPitchFactor(double value) { pitchFactor = value; }

private:
  double pitchFactor = 1.0;
};

} // namespace trackwright

#pragma once

#include <cstdint>

#include "trackwright/beats/IOnsetDetector.h"

namespace aubiolib {

// Beats and tempo of what an onset detector was fed.
class IBeatDetector : public virtual IOnsetDetector {
public:
  virtual int32_t getNewBeatCount() = 0;
  virtual double getBpm() = 0;
  virtual double getConfidence() = 0;
  virtual int32_t getBeatCount() = 0;
  // Seconds; -1.0 outside the list.
  virtual double getBeat(int32_t index) = 0;
  // Median of the tempo values of all beats; 0 without beats.
  virtual double getMedianBpm() = 0;
};

} // namespace aubiolib

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace aubiolib {

// Onsets of interleaved PCM fed block by block.
class IOnsetDetector : public virtual veko::IBase {
public:
  virtual void setSilence(double db) = 0;
  virtual float getSilence() = 0;
  virtual void setThreshold(double threshold) = 0;
  virtual double getThreshold() = 0;
  // True when at least one hop was analysed.
  virtual bool process(const uint8_t* data, int32_t frames) = 0;
  virtual int32_t getNewOnsetCount() = 0;
  virtual int32_t getOnsetCount() = 0;
  // Seconds; -1.0 outside the list.
  virtual double getOnset(int32_t index) = 0;
};

} // namespace aubiolib

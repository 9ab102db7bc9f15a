#pragma once

#include <cstdint>

#include "qmx2/convert/CSampleRateConverter.h"
#include "veko/base/CObject.h"

namespace qmx2::samplerateconverter {

// Changes the channel count of signed 16-bit frames: reads interleaved
// source channels (stride in bytes between frames) and writes one run per
// target channel. acmod names the source channel layout it is for, as in
// AC-3 (4 = 2/1, 5 = 3/1, 6 = 2/2), -1 any.
class CSampleRateConverter::CChannelConverter : public veko::CObject {
public:
  CChannelConverter(int32_t sourceChannels, int32_t targetChannels, int32_t acmod);

  // Writes frames samples to each target; the arrays hold one pointer per
  // source and target channel.
  virtual void convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) = 0;

  int32_t getSourceChannelCount() const { return sourceChannels; }
  int32_t getTargetChannelCount() const { return targetChannels; }
  int32_t getAcmod() const { return acmod; }

  // Adds source into target with a soft clip; attenuate scales the source
  // by 1/sqrt(2) first. Not associative: the order of the sums counts.
  static void mixInto(int16_t* target, const int16_t* source, int32_t count, bool attenuate) {
    for (int32_t k = 0; k < count; ++k) {
      int32_t s = attenuate ? CChannelConverter::attenuate(source[k]) : source[k];
      int32_t t = target[k];
      // Both 16-bit: the products fit 32 bits and the result fits 16.
      if (s < 0 && t < 0) t = s + t + (s * t) / 32768;
      else if (s > 0 && t > 0) t = s + t - (s * t) / 32767;
      else t = s + t;
      target[k] = static_cast<int16_t>(t);
    }
  }
  // trunc(sample / sqrt(2)).
  static int16_t attenuate(int16_t sample) { return static_cast<int16_t>(static_cast<int32_t>(sample * Gain)); }

  // 0.5 x sqrt(2) in double precision.
  static const double Gain;

private:
  int32_t sourceChannels;
  int32_t targetChannels;
  int32_t acmod;
};

} // namespace qmx2::samplerateconverter

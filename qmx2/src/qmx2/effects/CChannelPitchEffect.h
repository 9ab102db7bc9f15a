#pragma once

#include <cstdint>
#include <vector>

#include "qmx2/effects/CPitchEffect.h"

namespace aud_effects {

// The phase vocoder of one channel. Every buffer is allocated here, once.
class CChannelPitchEffect : public veko::CObject, public virtual CPitchEffect::IChannelPitchEffect {
public:
  // frameSize a power of two of at least 4, 2 <= oversampling <= frameSize.
  CChannelPitchEffect(int32_t frameSize, int32_t sampleRate, int32_t bytesPerSample, double pitch,
                      int32_t oversampling);

  void setPitch(double pitch) override;
  void process(uint8_t* samples, int32_t count, int32_t strideBytes) override;

  int32_t getLatency() const { return latency; }

private:
  void frameStep();

  int32_t frameSize;
  int32_t half;
  int32_t oversampling;
  int32_t step;
  int32_t latency;
  int32_t rover;
  double freqPerBin;
  double expectedPhase;
  double binsPerRadian;
  double outScale;
  double pitch;
  int32_t sampleRate;
  int32_t bytesPerSample;
  std::vector<float> inFifo;
  std::vector<float> outFifo;
  std::vector<float> work;
  std::vector<double> lastPhase;
  std::vector<double> sumPhase;
  std::vector<float> outAccum;
  std::vector<float> synFreq;
  std::vector<float> synMagn;
  std::vector<float> window;
};

} // namespace aud_effects

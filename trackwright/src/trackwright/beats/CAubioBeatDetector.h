#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trackwright/beats/IBeatDetector.h"
#include "veko/base/CObject.h"
#include "veko/text/String.h"


namespace aubiolib {

// aubio's onset method name for a method number; "default" for others.
veko::String onsetMethodName(int32_t method);

// The median of the values: the middle one, or the mean of the two
// middle ones; 0 for none.
double medianOf(std::vector<float> values);

// aubio tempo tracking over interleaved PCM, mixed to mono. The tempo
// object's pipeline is put together from aubio's parts so that its peak-picked
// descriptor also gives the onsets (the tempo object keeps them private).
class CAubioBeatDetector : public veko::CObject, public virtual IBeatDetector {
public:
  CAubioBeatDetector(int32_t channels, int32_t sampleRate, int32_t bytesPerSample, int32_t method, int32_t window,
                     int32_t hop);
  ~CAubioBeatDetector() override;

  void setSilence(double db) override;
  float getSilence() override { return silence; }
  void setThreshold(double threshold) override;
  double getThreshold() override;
  bool process(const uint8_t* data, int32_t frames) override;
  int32_t getNewOnsetCount() override { return newOnsets; }
  int32_t getOnsetCount() override { return static_cast<int32_t>(onsets.size()); }
  double getOnset(int32_t index) override;

  int32_t getNewBeatCount() override { return newBeats; }
  double getBpm() override;
  double getConfidence() override;
  int32_t getBeatCount() override { return static_cast<int32_t>(beats.size()); }
  double getBeat(int32_t index) override;
  double getMedianBpm() override { return medianOf(tempos); }

private:
  void runHop();

  int32_t channelCount;
  int32_t bytesPerSample;
  int32_t sampleRate;
  int32_t hopSize;
  // aubio's objects, kept out of this header.
  struct Aubio;
  std::unique_ptr<Aubio> aubio;
  int32_t fill = 0;
  float silence = -90.0f;
  int32_t newOnsets = 0;
  int32_t newBeats = 0;
  double confidence = 0.0;
  std::vector<float> onsets;
  std::vector<float> beats;
  std::vector<float> tempos;
};

} // namespace aubiolib

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace aud_effects {

class CChannelTaskPool;

// Shifts the pitch of interleaved PCM in place without changing its
// length: a phase vocoder per channel (Hann-windowed frames, FFT, partials
// moved to scaled frequencies, overlap-add). Output lags the input by
// frameSize - frameSize / oversampling samples. The channels of a block are
// processed in parallel on a pool of the effect's own, the first channel on
// the caller's thread. One caller at a time; a stream's blocks must pass
// through the same effect in order.
class CPitchEffect : public veko::CObject {
public:
  class IChannelPitchEffect : public virtual veko::IBase {
  public:
    // Clears the phases and the accumulator; the delay line stays.
    virtual void setPitch(double pitch) = 0;
    // count samples from samples on, strideBytes apart, changed in place.
    virtual void process(uint8_t* samples, int32_t count, int32_t strideBytes) = 0;
  };

  // frameSize must be a power of two of at least 4, oversampling at most
  // frameSize (CInvalidArgError). Oversampling below 2 becomes 2, pitch
  // below 0.1 becomes 0.1.
  CPitchEffect(int32_t frameSize, int32_t sampleRate, int32_t bytesPerSample, int32_t channelCount, double pitch,
               int32_t oversampling);
  ~CPitchEffect() override;
  CPitchEffect(const CPitchEffect&) = delete;
  CPitchEffect& operator=(const CPitchEffect&) = delete;

  void process(uint8_t* data, int32_t byteCount);

  double getPitch() const { return pitch; }
  int32_t getOversampling() const { return oversampling; }

private:
  int32_t bytesPerSample;
  int32_t channelCount;
  double pitch;
  int32_t oversampling;
  std::vector<veko::P<IChannelPitchEffect>> channels;
  std::unique_ptr<CChannelTaskPool> pool;
};

} // namespace aud_effects

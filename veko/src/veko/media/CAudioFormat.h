#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko::media {

// The PCM format of a device stream: an immutable value.
class CAudioFormat : public CObject {
public:
  CAudioFormat(int32_t sampleRate, int32_t bitsPerSample, int32_t channelCount);
  static P<CAudioFormat> create(int32_t sampleRate, int32_t bitsPerSample, int32_t channelCount);

  int32_t getSampleRate() const { return sampleRate; }
  int32_t getBitsPerSample() const { return bitsPerSample; }
  int32_t getChannelCount() const { return channelCount; }
  int32_t getBytesPerSample() const { return bitsPerSample / 8; }
  // "Sample Rate: %d Channel: %d Bits: %d"
  String toString() override;

private:
  const int32_t sampleRate;
  const int32_t bitsPerSample;
  const int32_t channelCount;
};

} // namespace veko::media

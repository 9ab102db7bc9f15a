#pragma once

#include <cstdint>

namespace aud_effects {

// One little-endian signed sample of 1, 2 or 4 bytes as a float in about
// -1 .. 1; other sizes read 0.
float readSampleAsFloat(const uint8_t* sample, int32_t bytesPerSample);

// value x gain at the sample's full scale, truncated toward zero and held
// within the sample's range (a loud result saturates, never wraps); other
// sizes write nothing.
void writeFloatSample(uint8_t* sample, int32_t bytesPerSample, float value, float gain);

} // namespace aud_effects

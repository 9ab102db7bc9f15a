#pragma once

#include <cstdint>

#include "veko/base/P.h"

namespace veko::media {

class CAudioFormat;
class CVolumeInfo;

// Sample utilities of the device callbacks: no allocation, one pass.
// Samples are interleaved little-endian integers of the format's width;
// 8-bit samples are unsigned (silence is 128), as the devices open them.

// Multiplies every sample by the factor in place, truncating toward zero
// and saturating at the width's limits. 24-bit blocks are left unchanged.
void scaleSamples(uint8_t* bytes, uint32_t count, const CAudioFormat& format, double factor);

// The peak level of each of the first two channels over the whole block,
// as a fraction of full scale; false (levels 0) for more than two channels.
// A mono block reports its level on both sides.
bool measurePeaks(const uint8_t* bytes, int32_t count, const CAudioFormat& format, double& left, double& right);

// measurePeaks as a new CVolumeInfo; null for more than two channels.
P<CVolumeInfo> measureVolume(const uint8_t* bytes, int32_t count, const CAudioFormat& format);

} // namespace veko::media

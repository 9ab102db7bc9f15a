#pragma once

#include <cstdint>

namespace trackwright {

// The 24-byte record the host reads with TRACKWRIGHT_fillFeatures; the
// flags mean what the host makes of them.
struct FeatureRecord {
  uint32_t size = 24;
  uint8_t flags[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0};
};

static_assert(sizeof(FeatureRecord) == 24);

} // namespace trackwright

#pragma once

#include <cstdint>

namespace aud_effects {

// In-place iterative radix-2 complex transform of n points (n a power of
// two) over interleaved (real, imaginary) floats, unscaled: the inverse of
// the forward transform gives the input times n.
void fftInPlace(float* work, int32_t n, bool inverse);

} // namespace aud_effects

#pragma once

#include <cstdint>

#include "veko/base/CObject.h"

namespace veko {

class IMutex;

// MT19937, the 32-bit Mersenne Twister, exactly as its reference
// implementation (initialisation by one 32-bit seed). Not for security:
// temporary names, picking elements, small choices.
class CMersenneTwisterRandomNumberGenerator : public CObject {
public:
  // Seeds with the low 32 bits of the time manager's clock in milliseconds
  // (since 1900).
  CMersenneTwisterRandomNumberGenerator();
  explicit CMersenneTwisterRandomNumberGenerator(uint32_t seed);
  ~CMersenneTwisterRandomNumberGenerator() override;

  void setSeed(uint32_t seed);
  uint32_t nextUInt32();

  // Serialises draws from several threads (the process-wide instance).
  void makeThreadSafe();

private:
  static constexpr int32_t StateSize = 624;

  void regenerate();

  uint32_t state[StateSize] = {};
  // Next word to temper; StateSize: regenerate first; StateSize + 1: not seeded.
  int32_t position = StateSize + 1;
  P<IMutex> drawLock;
};

// The process-wide generator, seeded from the clock; lives until the
// singletons are released. Draws from it may come from any thread.
P<CMersenneTwisterRandomNumberGenerator> getRandomNumberGenerator();
P<CMersenneTwisterRandomNumberGenerator>& createRandomNumberGenerator(P<CMersenneTwisterRandomNumberGenerator>& out);

} // namespace veko

/*
 * Produces pseudo-random 32-bit numbers from a block of state words that setSeed fills and
 * regenerate rewrites as a whole. nextUInt32 hands the words out one by one through position and
 * renews the block when it is used up. The process-wide generator gets its mutex in its creator.
 */
#include "veko/values/CMersenneTwisterRandomNumberGenerator.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/sync/IMutex.h"
#include "veko/time/ITimeManager.h"

namespace veko {

namespace {

constexpr int32_t Middle = 397;
constexpr uint32_t MatrixA = 0x9908B0DFu;
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;

} // namespace

CMersenneTwisterRandomNumberGenerator::CMersenneTwisterRandomNumberGenerator() {
  setSeed(static_cast<uint32_t>(getTimeManager()->getCurrentTimeMillis()));
}

CMersenneTwisterRandomNumberGenerator::CMersenneTwisterRandomNumberGenerator(uint32_t seed) {
  setSeed(seed);
}

CMersenneTwisterRandomNumberGenerator::~CMersenneTwisterRandomNumberGenerator() = default;

void CMersenneTwisterRandomNumberGenerator::setSeed(uint32_t seed) {
  state[0] = seed;
  for (int32_t i = 1; i < StateSize; ++i) {
    state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
  // Marks the block as used up, so the next draw runs regenerate before it reads a word.
  position = StateSize;
}

void CMersenneTwisterRandomNumberGenerator::regenerate() {
  for (int32_t k = 0; k < StateSize; ++k) {
    uint32_t y = (state[k] & UpperMask) | (state[(k + 1) % StateSize] & LowerMask);
    // The pass works in place and needs ascending order: from k = 227 on, (k + 397) % 624 wraps
    // round to words it has already renewed.
    state[k] = state[(k + Middle) % StateSize] ^ (y >> 1) ^ ((y & 1u) ? MatrixA : 0u);
  }
  position = 0;
}

uint32_t CMersenneTwisterRandomNumberGenerator::nextUInt32() {
  CMutexLock guard(drawLock);
  if (position >= StateSize) {
    if (position == StateSize + 1) setSeed(5489u);
    regenerate();
  }
  uint32_t y = state[position++];
  // The shifts change only the returned copy; the stored word stays as the next regenerate needs
  // it.
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

void CMersenneTwisterRandomNumberGenerator::makeThreadSafe() {
  if (!drawLock) drawLock = createMutex();
}

P<CMersenneTwisterRandomNumberGenerator>& createRandomNumberGenerator(P<CMersenneTwisterRandomNumberGenerator>& out) {
  out = makeP<CMersenneTwisterRandomNumberGenerator>();
  out->makeThreadSafe();
  return out;
}

P<CMersenneTwisterRandomNumberGenerator> getRandomNumberGenerator() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CMersenneTwisterRandomNumberGenerator>(&key, &createRandomNumberGenerator);
}

} // namespace veko

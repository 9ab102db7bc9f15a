/*
 * Hands out 64-bit numbers by passing successive values of a randomly started atomic counter
 * through a fixed bit layout, so concurrent callers get different numbers without a lock.
 */
#include "veko/win32/CUniqueNumberGenerator.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/win32/CGUID.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<IUniqueNumberGenerator>& win32::createUniqueNumberGeneratorSingleton(P<IUniqueNumberGenerator>& out) {
  return createSingletonFrom(out, &win32::createCUniqueNumberGenerator);
}

P<IUniqueNumberGenerator> getUniqueNumberGenerator() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IUniqueNumberGenerator>(&key, &win32::createUniqueNumberGeneratorSingleton);
}

namespace win32 {

namespace {
uint64_t randomStart() {
  uint64_t start = 0;
  fillRandomBytes(&start, sizeof start);
  return start;
}
} // namespace

CUniqueNumberGenerator::CUniqueNumberGenerator() : counter(randomStart()) {}

// Count 0x3F gives 0xBF and 0x40 gives 0x180. The shift drops the two top bits of the count, so
// numbers repeat only after 2^62 calls.
uint64_t CUniqueNumberGenerator::numberOfCount(uint64_t count) {
  return (count >> 6) << 8 | 0x80 | (count & 0x3F);
}

uint64_t CUniqueNumberGenerator::getUniqueNumber() {
  return numberOfCount(counter.fetch_add(1, std::memory_order_relaxed));
}

P<CUniqueNumberGenerator>& createCUniqueNumberGenerator(P<CUniqueNumberGenerator>& out) { return createObject(out); }

} // namespace win32
} // namespace veko

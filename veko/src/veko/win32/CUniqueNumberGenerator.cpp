#include "veko/win32/CUniqueNumberGenerator.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/win32/CGUID.h"

namespace veko {

namespace {
P<IUniqueNumberGenerator>& makeGenerator(P<IUniqueNumberGenerator>& out) {
  out = P<IUniqueNumberGenerator>(new win32::CUniqueNumberGenerator(), adoptRef);
  return out;
}
} // namespace

P<IUniqueNumberGenerator>& getUniqueNumberGenerator() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IUniqueNumberGenerator>(&key, &makeGenerator);
}

namespace win32 {

namespace {
constexpr uint64_t CounterMask = (uint64_t(1) << 56) - 1;
// Odd, so multiplying by it permutes the numbers modulo 2^56.
constexpr uint64_t Spread = 0x9E3779B97F4A7C15ull;
} // namespace

CUniqueNumberGenerator::CUniqueNumberGenerator() : lock(createMutex()) { fillRandomBytes(&key, sizeof key); }

uint64_t CUniqueNumberGenerator::getUniqueNumber() {
  CMutexLock guard(lock);
  uint8_t low = CGUID().getGUID().data4[0];
  uint64_t high = ((counter++ * Spread) ^ key) & CounterMask;
  return high << 8 | low;
}

} // namespace win32
} // namespace veko

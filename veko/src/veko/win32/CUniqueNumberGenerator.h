#pragma once

#include <atomic>

#include "veko/base/CObject.h"
#include "veko/win32/IUniqueNumberGenerator.h"

namespace veko::win32 {

// Numbers come from one atomic counter that starts at a random value drawn
// once per generator, so no number repeats within the process (random GUID
// bytes alone could repeat) and processes do not share a sequence. The
// lowest byte keeps the form the numbers always had, that of a GUID's first
// 8-bit field: its top two bits are the variant bits "10".
class CUniqueNumberGenerator : public CObject, public virtual IUniqueNumberGenerator {
public:
  CUniqueNumberGenerator();
  uint64_t getUniqueNumber() override;

  // The number of one counter value: the counter's 62 low bits, with the
  // variant bits put in above its lowest six.
  static uint64_t numberOfCount(uint64_t count);

private:
  std::atomic<uint64_t> counter;
};

} // namespace veko::win32

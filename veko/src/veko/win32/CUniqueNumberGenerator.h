#pragma once

#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"
#include "veko/win32/IUniqueNumberGenerator.h"

namespace veko::win32 {

// Each number's lowest byte is the first 8-bit field of a fresh random GUID
// (it carries the GUID variant bits); the seven bytes above it are a
// random-keyed permutation of a call counter, so no number repeats within
// the process, where bytes of random GUIDs alone could.
class CUniqueNumberGenerator : public CObject, public virtual IUniqueNumberGenerator {
public:
  CUniqueNumberGenerator();
  uint64_t getUniqueNumber() override;

private:
  P<IMutex> lock;
  uint64_t counter = 0;
  uint64_t key = 0;
};

} // namespace veko::win32

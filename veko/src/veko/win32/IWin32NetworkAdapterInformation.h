#pragma once

#include <cstdint>

#include "veko/system/INetworkAdapterInformation.h"

namespace veko::win32 {

// The platform's facts of a network adapter beyond the portable ones.
class IWin32NetworkAdapterInformation : public virtual INetworkAdapterInformation {
public:
  // A device stands behind the adapter (not a bridge, tunnel or other
  // software adapter).
  virtual bool isPhysical() = 0;
  virtual bool isVirtual() = 0;
  virtual int32_t getBusType() = 0;
};

} // namespace veko::win32

#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class CMacAddress;

// One Ethernet or wireless network adapter; read once when made.
class INetworkAdapterInformation : public virtual IBase {
public:
  virtual String getDescription() = 0;
  virtual String getName() = 0;
  virtual String getDnsSuffix() = 0;
  // A new reference each call.
  virtual P<CMacAddress> getMacAddress() = 0;
  virtual bool isDhcpEnabled() = 0;
};

} // namespace veko

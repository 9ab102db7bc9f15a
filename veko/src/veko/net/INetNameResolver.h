#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/net/INetAddress.h"
#include "veko/net/INetNameResolution.h"
#include "veko/uri/IURI.h"

namespace veko::net {

// Turns a URI into an address. The try forms answer null for a URI the
// resolver does not handle; the others throw instead.
class INetNameResolver : public virtual IBase {
public:
  virtual P<INetAddress> tryResolve(IURI* uri) = 0;
  virtual P<INetAddress> resolve(IURI* uri) = 0;
  virtual P<INetNameResolution> tryStartResolution(IURI* uri) = 0;
  virtual P<INetNameResolution> startResolution(IURI* uri) = 0;
};

} // namespace veko::net

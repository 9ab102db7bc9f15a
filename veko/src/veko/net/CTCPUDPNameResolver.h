#pragma once

#include "veko/base/CObject.h"
#include "veko/net/INetNameResolver.h"

namespace veko::net {

// Answers "tcp://host:port" with a TCP address by resolving "dns:host"
// through the process-wide registry. "udp" URIs are accepted but resolve to
// nothing: there is no UDP address class.
class CTCPUDPNameResolver : public CObject, public virtual INetNameResolver {
public:
  P<INetAddress> tryResolve(IURI* uri) override;
  P<INetAddress> resolve(IURI* uri) override;
  P<INetNameResolution> tryStartResolution(IURI* uri) override;
  P<INetNameResolution> startResolution(IURI* uri) override;

  // The look-up of the host, then the address made from its answer.
  class CResolution : public CObject, public virtual INetNameResolution {
  public:
    CResolution(IURI& uri, INetNameResolution* inner);
    P<IURI> getURI() override;
    bool isFinished() override;
    void waitForCompletion() override;
    P<INetAddress> getResult() override;
    void cancel() override;

  private:
    P<IURI> uri;
    P<INetNameResolution> inner;
    P<INetAddress> result;
  };
};

} // namespace veko::net

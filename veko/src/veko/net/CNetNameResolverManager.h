#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/net/INetNameResolverManager.h"
#include "veko/sync/IMutex.h"

namespace veko::net {

// The resolver registry. Its lock is held across the call into the member
// that answers, so look-ups through one manager run one at a time.
class CNetNameResolverManager : public CObject, public virtual INetNameResolverManager {
public:
  CNetNameResolverManager();
  // Starts with these resolvers, entered without the lock: a singleton's
  // creator runs under the registry's creation mutex, which a look-up under
  // the lock may take, so a creator never takes the lock.
  explicit CNetNameResolverManager(const std::vector<P<INetNameResolver>>& initial);

  void addResolver(INetNameResolver* resolver) override;
  bool removeResolver(INetNameResolver* resolver) override;
  P<INetAddress> tryResolve(IURI* uri) override;
  P<INetAddress> resolve(IURI* uri) override;
  P<INetNameResolution> tryStartResolution(IURI* uri) override;
  P<INetNameResolution> startResolution(IURI* uri) override;

private:
  template <class R, class Ask>
  P<R> askNewestFirst(Ask&& ask);

  P<IMutex> lock;
  P<IArray> resolvers;
};

// The process-wide registry with the "tcp"/"udp", "dns" and "dns-mx"
// resolvers, and the four calls that forward to it.
P<INetNameResolverManager> getNameResolverManager();
P<INetAddress> tryResolveName(IURI* uri);
P<INetAddress> resolveName(IURI* uri);
P<INetNameResolution> tryStartNameResolution(IURI* uri);
P<INetNameResolution> startNameResolution(IURI* uri);

} // namespace veko::net

#pragma once

#include "veko/net/INetNameResolver.h"

namespace veko::net {

// A registry of resolvers, asked from the most recently added to the first.
class INetNameResolverManager : public virtual INetNameResolver {
public:
  virtual void addResolver(INetNameResolver* resolver) = 0;
  virtual bool removeResolver(INetNameResolver* resolver) = 0;
};

} // namespace veko::net

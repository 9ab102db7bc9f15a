#pragma once

#include "veko/net/IConnectionFactory.h"

namespace veko::net {

// A registry of connection factories, asked from the last added to the first.
class IConnectionManager : public virtual IConnectionFactory {
public:
  virtual void addFactory(IConnectionFactory* factory) = 0;
  virtual bool removeFactory(IConnectionFactory* factory) = 0;
};

} // namespace veko::net

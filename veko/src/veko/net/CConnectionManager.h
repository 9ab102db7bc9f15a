#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/net/IConnectionManager.h"
#include "veko/sync/IMutex.h"

namespace veko::net {

// The factory registry; its lock covers the call into the factory.
class CConnectionManager : public CObject, public virtual IConnectionManager {
public:
  CConnectionManager();
  // Starts with these factories, entered without the lock: a singleton's
  // creator runs under the registry's creation mutex, which a connect under
  // the lock may take, so a creator never takes the lock.
  explicit CConnectionManager(const std::vector<P<IConnectionFactory>>& initial);

  void addFactory(IConnectionFactory* factory) override;
  bool removeFactory(IConnectionFactory* factory) override;
  P<IConnection> tryCreateConnection(INetAddress* address, int32_t value, bool flag) override;
  P<IConnection> createConnection(INetAddress* address, int32_t value, bool flag) override;

private:
  P<IMutex> lock;
  P<IArray> factories;
};

// The process-wide manager, with the TCP factory.
P<IConnectionManager> getConnectionManager();

} // namespace veko::net

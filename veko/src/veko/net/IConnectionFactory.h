#pragma once

#include <cstdint>

#include "veko/net/IConnection.h"

namespace veko::net {

// Opens connections to addresses of the kinds it knows. The value and the
// flag travel unchanged to every factory.
class IConnectionFactory : public virtual IBase {
public:
  virtual P<IConnection> tryCreateConnection(INetAddress* address, int32_t value, bool flag) = 0;
  virtual P<IConnection> createConnection(INetAddress* address, int32_t value, bool flag) = 0;
};

} // namespace veko::net

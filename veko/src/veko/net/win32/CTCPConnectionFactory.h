#pragma once

#include "veko/base/CObject.h"
#include "veko/net/IConnectionFactory.h"
#include "veko/net/ITCPAddress.h"

namespace veko::net::win32 {

// Opens non-blocking TCP connections to TCP addresses; the connect may still
// be under way when the connection is returned.
class CTCPConnectionFactory : public CObject, public virtual IConnectionFactory {
public:
  P<IConnection> tryCreateConnection(INetAddress* address, int32_t value, bool flag) override;
  P<IConnection> createConnection(INetAddress* address, int32_t value, bool flag) override;

  // Refuses an address without a port (or with one outside 1..65535).
  static P<IConnection> connect(ITCPAddress& address);
};

} // namespace veko::net::win32

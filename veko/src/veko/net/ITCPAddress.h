#pragma once

#include <cstdint>

#include "veko/net/IIPAddress.h"

namespace veko::net {

// An IPv4 address with a port; -1 stands for no port.
class ITCPAddress : public virtual IIPAddress {
public:
  virtual void setPort(int32_t port) = 0;
  virtual int32_t getPort() = 0;
};

} // namespace veko::net

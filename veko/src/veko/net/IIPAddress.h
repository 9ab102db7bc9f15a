#pragma once

#include <cstdint>

#include "veko/net/INetAddress.h"

namespace veko {
class String;
}

namespace veko::net {

// An IPv4 address in host order: the first number of the dotted text is the
// most significant byte.
class IIPAddress : public virtual INetAddress {
public:
  virtual void setAddressText(const String& text) = 0;
  virtual void setAddress(uint32_t address) = 0;
  virtual uint32_t getAddress() = 0;
};

} // namespace veko::net

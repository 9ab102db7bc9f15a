#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/net/IIPAddress.h"

namespace veko::net {

// An IPv4 address value. It equals any IP address with the same number,
// a TCP address included (its port is not looked at).
class CIPAddress : public CObject, public virtual IIPAddress {
public:
  explicit CIPAddress(uint32_t address = 0);
  explicit CIPAddress(IIPAddress& other);

  P<INetAddress> clone() override;
  bool equals(INetAddress* other) override;
  void setAddressText(const String& text) override;
  void setAddress(uint32_t value) override;
  uint32_t getAddress() override;
  // The dotted text, for example 192.168.0.1.
  String toString() override;

private:
  uint32_t address;
};

} // namespace veko::net

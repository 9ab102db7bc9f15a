#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/net/ITCPAddress.h"

namespace veko::net {

// An IPv4 address and a port (-1: none). It equals only TCP addresses with
// the same address and port, so equality with a CIPAddress is one-sided.
class CTCPAddress : public CObject, public virtual ITCPAddress {
public:
  explicit CTCPAddress(uint32_t address = 0, int32_t port = -1);
  CTCPAddress(IIPAddress& ip, int32_t port);
  explicit CTCPAddress(ITCPAddress& other);

  P<INetAddress> clone() override;
  bool equals(INetAddress* other) override;
  void setAddressText(const String& text) override;
  void setAddress(uint32_t value) override;
  uint32_t getAddress() override;
  void setPort(int32_t value) override;
  int32_t getPort() override;
  // The dotted text, then ":" and the port when there is one.
  String toString() override;

private:
  uint32_t address;
  int32_t port;
};

} // namespace veko::net

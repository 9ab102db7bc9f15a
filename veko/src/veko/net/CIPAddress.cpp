/*
 * Holds one IPv4 number and converts it to and from dotted text through the IPv4Text functions,
 * which alone decide what text is accepted.
 */
#include "veko/net/CIPAddress.h"

#include "veko/base/Cast.h"
#include "veko/net/IPv4Text.h"

namespace veko::net {

CIPAddress::CIPAddress(uint32_t a) : address(a) {}
CIPAddress::CIPAddress(IIPAddress& other) : address(other.getAddress()) {}

P<INetAddress> CIPAddress::clone() { return P<INetAddress>(new CIPAddress(address), adoptRef); }

bool CIPAddress::equals(INetAddress* other) {
  IIPAddress* ip = castTo<IIPAddress>(other);
  return ip && ip->getAddress() == address;
}

// Bad text throws before the assignment, so the old address is kept.
void CIPAddress::setAddressText(const String& text) { address = parseIPv4(text); }
void CIPAddress::setAddress(uint32_t value) { address = value; }
uint32_t CIPAddress::getAddress() { return address; }
String CIPAddress::toString() { return formatIPv4(address); }

} // namespace veko::net

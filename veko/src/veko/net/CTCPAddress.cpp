/*
 * Pairs an IPv4 number with a port as a changeable value that shares nothing with the address it
 * was copied from.
 */
#include "veko/net/CTCPAddress.h"

#include "veko/base/Cast.h"
#include "veko/net/IPv4Text.h"

namespace veko::net {

CTCPAddress::CTCPAddress(uint32_t a, int32_t p) : address(a), port(p) {}
CTCPAddress::CTCPAddress(IIPAddress& ip, int32_t p) : address(ip.getAddress()), port(p) {}
CTCPAddress::CTCPAddress(ITCPAddress& other) : address(other.getAddress()), port(other.getPort()) {}

P<INetAddress> CTCPAddress::clone() { return P<INetAddress>(new CTCPAddress(address, port), adoptRef); }

bool CTCPAddress::equals(INetAddress* other) {
  ITCPAddress* tcp = castTo<ITCPAddress>(other);
  return tcp && tcp->getAddress() == address && tcp->getPort() == port;
}

void CTCPAddress::setAddressText(const String& text) { address = parseIPv4(text); }
void CTCPAddress::setAddress(uint32_t value) { address = value; }
uint32_t CTCPAddress::getAddress() { return address; }
void CTCPAddress::setPort(int32_t value) { port = value; }
int32_t CTCPAddress::getPort() { return port; }

String CTCPAddress::toString() {
  String text = formatIPv4(address);
  if (port != -1) text = text + ":" + String::fromInt(port);
  return text;
}

} // namespace veko::net

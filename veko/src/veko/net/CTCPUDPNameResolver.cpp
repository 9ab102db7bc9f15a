/*
 * Resolves a TCP URI in two stages: it builds a "dns" URI from the host, gives that to the
 * process-wide registry, and joins the address that comes back with the port of the asked URI. The
 * synchronous forms do both at once, while the started forms wrap the registry's resolution and
 * join when the result is read. The inner look-up can reach this resolver again, which then
 * declines it because of its scheme.
 */
#include "veko/net/CTCPUDPNameResolver.h"

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/net/CNetNameResolverManager.h"
#include "veko/net/CTCPAddress.h"
#include "veko/uri/CURI.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::net {

namespace {

bool isTCP(IURI* uri) { return uri->isScheme(String::fromLiteral("tcp")); }
bool isUDP(IURI* uri) { return uri->isScheme(String::fromLiteral("udp")); }
bool handles(IURI* uri) { return uri && (isTCP(uri) || isUDP(uri)); }

// "dns:" and the host of the asked URI.
P<IURI> lookupURI(IURI* uri) { return CURI::create(String::fromLiteral("dns"), uri->getHost(), String()); }

P<INetAddress> tcpAddressOf(IURI* uri, INetAddress* answer) {
  if (!answer || !isTCP(uri)) return nullptr;
  IIPAddress* ip = checkedCastTo<IIPAddress>(answer);
  return P<INetAddress>(new CTCPAddress(*ip, uri->getPort()), adoptRef);
}

} // namespace

P<INetAddress> CTCPUDPNameResolver::tryResolve(IURI* uri) {
  if (!handles(uri)) return nullptr;
  P<IURI> lookup = lookupURI(uri);
  P<INetAddress> answer = tryResolveName(lookup.get());
  return tcpAddressOf(uri, answer.get());
}

P<INetAddress> CTCPUDPNameResolver::resolve(IURI* uri) {
  if (!handles(uri)) throw CURITypeNotSupportedError(uri);
  P<IURI> lookup = lookupURI(uri);
  // A name that is not found throws here, so a null returned by this method means a UDP URI.
  P<INetAddress> answer = resolveName(lookup.get());
  return tcpAddressOf(uri, answer.get());
}

P<INetNameResolution> CTCPUDPNameResolver::tryStartResolution(IURI* uri) {
  if (!handles(uri)) return nullptr;
  P<IURI> lookup = lookupURI(uri);
  P<INetNameResolution> inner = tryStartNameResolution(lookup.get());
  // CResolution uses its inner resolution without a check, so it must not be built around a null.
  if (!inner) return nullptr;
  return P<INetNameResolution>(new CResolution(*uri, inner.get()), adoptRef);
}

P<INetNameResolution> CTCPUDPNameResolver::startResolution(IURI* uri) {
  if (!handles(uri)) throw CURITypeNotSupportedError(uri);
  P<IURI> lookup = lookupURI(uri);
  P<INetNameResolution> inner = startNameResolution(lookup.get());
  return P<INetNameResolution>(new CResolution(*uri, inner.get()), adoptRef);
}

// The clone keeps the scheme and port that getResult needs, whatever the caller does with its own
// URI afterwards.
CTCPUDPNameResolver::CResolution::CResolution(IURI& u, INetNameResolution* i) : uri(u.clone()), inner(i) {}

P<IURI> CTCPUDPNameResolver::CResolution::getURI() { return uri; }
bool CTCPUDPNameResolver::CResolution::isFinished() { return inner->isFinished(); }
void CTCPUDPNameResolver::CResolution::waitForCompletion() { inner->waitForCompletion(); }
void CTCPUDPNameResolver::CResolution::cancel() { inner->cancel(); }

P<INetAddress> CTCPUDPNameResolver::CResolution::getResult() {
  // The joined address is made once and then handed out again as the same object. A null is not
  // remembered, so the inner resolution is asked anew.
  if (!result) {
    P<INetAddress> answer = inner->getResult();
    result = tcpAddressOf(uri.get(), answer.get());
  }
  return result;
}

P<CTCPUDPNameResolver>& createCTCPUDPNameResolver(P<CTCPUDPNameResolver>& out) { return createObject(out); }

} // namespace veko::net

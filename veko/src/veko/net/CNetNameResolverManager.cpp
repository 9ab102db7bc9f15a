/*
 * Keeps an ordered list of resolvers and answers a URI by asking them from the last added to the
 * first until one gives a non-null answer. The look-up methods share one search under the
 * manager's lock, and the throwing forms call the try forms and turn a null into a CURIError. The
 * process-wide instance comes from the singleton registry, and the free functions forward to it.
 * The TCP/UDP resolver calls back into that same instance for its host while the lock is held, so
 * the lock must let its holder enter again.
 */
#include "veko/net/CNetNameResolverManager.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/net/CTCPUDPNameResolver.h"
#include "veko/net/win32/CDNSNameResolver.h"
#include "veko/net/win32/CMXNameResolver.h"
#include "veko/text/Localize.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::net {

CNetNameResolverManager::CNetNameResolverManager() : lock(createMutex()), resolvers(CArray::create(10)) {}

CNetNameResolverManager::CNetNameResolverManager(const std::vector<P<INetNameResolver>>& initial)
    : CNetNameResolverManager() {
  for (const P<INetNameResolver>& resolver : initial) resolvers->add(resolver.get());
}

void CNetNameResolverManager::addResolver(INetNameResolver* resolver) {
  CMutexLock guard(lock);
  resolvers->add(resolver);
}

bool CNetNameResolverManager::removeResolver(INetNameResolver* resolver) {
  CMutexLock guard(lock);
  return resolvers->remove(resolver);
}

template <class R, class Ask>
P<R> CNetNameResolverManager::askNewestFirst(Ask&& ask) {
  CMutexLock guard(lock);
  // Counting down gives later additions precedence: the starting list is asked at index 2, 1, 0,
  // so MX, DNS, then TCP/UDP.
  for (int32_t i = resolvers->getCount() - 1; i >= 0; --i) {
    // The local reference keeps the resolver alive during the call, even if that call takes it out
    // of the list.
    P<INetNameResolver> resolver(castTo<INetNameResolver>(resolvers->getAt(i)));
    if (!resolver) continue;
    // Only a null passes the question on; an exception from a resolver ends the search, and the
    // older ones are not asked.
    P<R> answer = ask(*resolver);
    if (answer) return answer;
  }
  return nullptr;
}

P<INetAddress> CNetNameResolverManager::tryResolve(IURI* uri) {
  return askNewestFirst<INetAddress>([uri](INetNameResolver& r) { return r.tryResolve(uri); });
}

P<INetNameResolution> CNetNameResolverManager::tryStartResolution(IURI* uri) {
  return askNewestFirst<INetNameResolution>([uri](INetNameResolver& r) { return r.tryStartResolution(uri); });
}

P<INetAddress> CNetNameResolverManager::resolve(IURI* uri) {
  P<INetAddress> answer = tryResolve(uri);
  if (!answer) {
    // A null covers both a scheme that no resolver handles and a name that could not be found, so
    // the message names neither cause.
    throw CURIError(localize("veko.net.CNetNameResolverManager.CannotResolveName",
                             "Error resolving the network name '%URI%'."),
                    uri);
  }
  return answer;
}

P<INetNameResolution> CNetNameResolverManager::startResolution(IURI* uri) {
  P<INetNameResolution> answer = tryStartResolution(uri);
  // Only the start is judged here. A look-up that began but does not find its host shows that
  // later, through the resolution.
  if (!answer) {
    throw CURIError(localize("veko.net.CNetNameResolverManager.NamingSchemeNotSupported",
                             "Error resolving the network name '%URI%'. The naming scheme is not supported."),
                    uri);
  }
  return answer;
}

P<CNetNameResolverManager>& createCNetNameResolverManager(P<CNetNameResolverManager>& out,
                                                          const std::vector<P<INetNameResolver>>& initial) {
  return createObject(out, initial);
}

P<INetNameResolverManager> getNameResolverManager() {
  // Static, so that each call presents the same key to the singleton registry.
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<INetNameResolverManager>(&key,
                                                                  &veko::win32::createNetNameResolverManagerSingleton);
}

P<INetAddress> tryResolveName(IURI* uri) { return getNameResolverManager()->tryResolve(uri); }
P<INetAddress> resolveName(IURI* uri) { return getNameResolverManager()->resolve(uri); }
P<INetNameResolution> tryStartNameResolution(IURI* uri) { return getNameResolverManager()->tryStartResolution(uri); }
P<INetNameResolution> startNameResolution(IURI* uri) { return getNameResolverManager()->startResolution(uri); }

} // namespace veko::net

namespace veko::win32 {

// The TCP/UDP, DNS and MX resolvers, in this order.
P<net::INetNameResolverManager>& createNetNameResolverManagerSingleton(P<net::INetNameResolverManager>& out) {
  out = nullptr;
  P<net::CTCPUDPNameResolver> tcpUdp;
  net::createCTCPUDPNameResolver(tcpUdp);
  P<net::win32::CDNSNameResolver> dns;
  net::win32::createCDNSNameResolver(dns);
  P<net::win32::CMXNameResolver> mx;
  net::win32::createCMXNameResolver(mx);
  P<net::CNetNameResolverManager> manager;
  out = net::createCNetNameResolverManager(manager, {tcpUdp, dns, mx});
  return out;
}

} // namespace veko::win32

/*
 * Looks up a host by way of a window message: each resolution owns a message window and a host
 * look-up that reports to it. The message handler stores the error code and any address, then
 * finishes through the same path as cancelling, which clears the pending flag and sets the signal.
 * The synchronous forms start a resolution and pump its window until it is finished, while the
 * others return it at once.
 */
#include "veko/net/win32/CDNSNameResolver.h"

#include "veko/errors/CException.h"
#include "veko/net/win32/CSocketError.h"
#include "veko/net/win32/HostLookup.h"
#include "veko/system/ISystem.h"
#include "veko/text/Localize.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::net::win32 {

namespace msg = veko::win32::messages;

namespace {

// "dns", a colon and a host name: no authority, query or fragment.
bool isDnsURI(IURI* uri) {
  // An opaque URI keeps its "?" query and "#" fragment inside its path.
  return uri && uri->isScheme(String::fromLiteral("dns")) && !uri->hasHost() && !uri->hasAuthority() &&
         !uri->hasQuery() && !uri->hasFragment() && !uri->getPath().isEmpty() &&
         uri->getPath().find(String::fromLiteral("?")).isNone() &&
         uri->getPath().find(String::fromLiteral("#")).isNone();
}

} // namespace

CDNSNameResolver::CDNSNameResolver() : lock(createMutex()) {}

// Null means only that the URI is not a plain "dns" name. A look-up that cannot be started still
// gives a resolution, already finished and carrying an error code.
P<CDNSNameResolver::CResolution> CDNSNameResolver::tryStart(IURI* uri) {
  if (!isDnsURI(uri)) return nullptr;
  // Held while the look-up is set up and started, but not while anyone waits for its answer.
  CMutexLock guard(lock);
  return P<CResolution>(new CResolution(this, *uri, AnswerMessage), adoptRef);
}

P<INetNameResolution> CDNSNameResolver::tryStartResolution(IURI* uri) { return tryStart(uri); }

P<CDNSNameResolver::CResolution> CDNSNameResolver::start(IURI* uri) {
  P<CResolution> resolution = tryStart(uri);
  if (!resolution) {
    throw CURIError(localize("veko.CDNSNameResolver.UnsupportedNamingScheme",
                             "The network name '%URI%' could not be resolved to an address because the "
                             "naming scheme is not supported."),
                    uri);
  }
  return resolution;
}

P<INetNameResolution> CDNSNameResolver::startResolution(IURI* uri) { return start(uri); }

// The test comes before the first pump because a resolution that failed to start gets no answer
// message, and pumping would wait for it in vain.
P<CDNSNameResolver::CResolution> CDNSNameResolver::runToEnd(P<CResolution> resolution) {
  while (!resolution->isFinished()) resolution->pumpMessage();
  return resolution;
}

P<INetAddress> CDNSNameResolver::tryResolve(IURI* uri) {
  P<CResolution> resolution = tryStart(uri);
  if (!resolution) return nullptr;
  return runToEnd(resolution)->getResult();
}

P<INetAddress> CDNSNameResolver::resolve(IURI* uri) {
  P<CResolution> resolution = runToEnd(start(uri));
  P<INetAddress> result = resolution->getResult();
  // The exception carries the code of the failed look-up; tryResolve gives back the bare null
  // instead.
  if (!result) throw CSocketError(resolution->getErrorCode());
  return result;
}

CDNSNameResolver::CResolution::CResolution(CDNSNameResolver* r, IURI& u, uint32_t m)
    : resolver(r), uri(u.clone()), window(new veko::win32::CMessageWindow(), adoptRef),
      finishedSignal(createSignal()), messageNumber(m) {
  // The listener is in place before the look-up starts, so that no answer can reach the window
  // unheard.
  window->addListener(this);
  lookup = P<CHostLookup>(new CHostLookup(uri->getPath().toStdString(), window->getHandle(), messageNumber), adoptRef);
  try {
    lookup->start();
    // Reached only when start has not thrown; otherwise pending stays false and the resolution
    // counts as finished.
    pending = true;
  } catch (const CException&) {
    // The look-up could not be started: finished at once without a result.
    errorCode = WSATRY_AGAIN;
    // Without this, waitForCompletion would loop forever, since no answer is on its way.
    finishedSignal->set();
  }
}

CDNSNameResolver::CResolution::~CResolution() {
  cancel();
  window->removeListener(this);
}

void CDNSNameResolver::CResolution::onMessage(uint32_t message, veko::win32::WPARAM, veko::win32::LPARAM lParam) {
  if (message != messageNumber) return;
  // The error sits in bits 16 to 31, as Winsock's asynchronous look-ups deliver it: 0x2AF90000
  // gives 0x2AF9, which is 11001.
  onLookupAnswer(static_cast<int32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xffff));
}

void CDNSNameResolver::CResolution::onLookupAnswer(int32_t error) {
  // An answer that comes after cancel is dropped, so a cancelled resolution does not gain a result
  // later.
  if (!pending) return;
  errorCode = error;
  uint32_t address = 0;
  if (error == 0 && lookup->getAddress(address)) result = P<CIPAddress>(new CIPAddress(address), adoptRef);
  // Must come last: the result and the error code have to be stored before the signal releases a
  // waiter.
  cancel();
}

// Ends the waiting but does not stop the look-up itself. The error code is left alone, so
// cancelling a pending resolution leaves a null result with code 0.
void CDNSNameResolver::CResolution::cancel() {
  if (!pending) return;
  pending = false;
  finishedSignal->set();
}

bool CDNSNameResolver::CResolution::isFinished() { return !pending; }

bool CDNSNameResolver::CResolution::dispatchPending() {
  // Only the thread that made the window sees its messages.
  if (!msg::getWindowObject(window->getHandle())) return false;
  veko::win32::SMessage message;
  msg::SFilter filter;
  // Limits the loop to this window, so the thread's other messages stay queued for their own loop.
  filter.window = window->getHandle();
  bool any = false;
  while (msg::peekMessage(message, filter, true)) {
    msg::dispatchMessage(message);
    any = true;
  }
  return any;
}

void CDNSNameResolver::CResolution::waitForCompletion() {
  // The wait is cut into short slices so that the answer message can be dispatched in between.
  // After a dispatch the signal is tested again at once, as that message may have set it.
  while (!finishedSignal->wait(10)) {
    if (dispatchPending()) continue;
    getSystem()->work();
  }
}

void CDNSNameResolver::CResolution::pumpMessage() { window->pumpMessage(); }

P<INetAddress> CDNSNameResolver::CResolution::getResult() { return result; }
P<IURI> CDNSNameResolver::CResolution::getURI() { return uri; }

P<CDNSNameResolver>& createCDNSNameResolver(P<CDNSNameResolver>& out) { return createObject(out); }

} // namespace veko::net::win32
